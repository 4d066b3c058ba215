#pragma once
// The engine's progress, one tracker per process shared by every engine object: an
// operation announces its erase, verify and write steps, counts each one as it finishes,
// and the tracker reports a weighted percentage to the registered callback after every
// change.  Weights: erase 3, verify 110, write 30.  No lock: one operation at a time.
#include <cstdint>

#include "progress_callback.h"

namespace orvik::flash {

class ProgressTracker {
 public:
  static constexpr int32_t kEraseWeight = 3;
  static constexpr int32_t kVerifyWeight = 110;
  static constexpr int32_t kWriteWeight = 30;

  // The process's tracker.
  static ProgressTracker& Instance();

  // Stores the callback; null switches reporting off.  Gives 0.
  int SetCallback(ProgressCallback callback);
  ProgressCallback Callback() const { return callback_; }

  // Starts a new count and reports (0).
  void Init(int32_t writeSteps, int32_t eraseSteps, int32_t verifySteps);
  void StepErase();
  void StepVerify();
  void StepWrite();
  // Calls the callback once with the percentage, when there is one.
  void Report() const;
  // The percentage of the counts so far.
  int32_t Percentage() const;

 private:
  struct Kind {
    int32_t announced = 0;
    int32_t done = 0;
    int32_t share = 0;
    int32_t Term() const;
  };

  ProgressCallback callback_ = nullptr;
  Kind erase_;
  Kind verify_;
  Kind write_;
};

}  // namespace orvik::flash
