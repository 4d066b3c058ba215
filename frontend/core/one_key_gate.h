#pragma once
// The F9 one-key run accepts a press only when two or more whole seconds lie between it
// and the last recorded press (the start-up time for the first one).
#include <cstdint>
#include <functional>

namespace orvik::frontend {

class OneKeyGate {
 public:
  // clock gives the current time in whole seconds (a clock that runs on across midnight).
  explicit OneKeyGate(std::function<int64_t()> clock);
  // Records the start-up time.
  void Reset();
  // True when the press may run the cycle; then now becomes the last time (a refused
  // press records nothing).
  bool Press();

 private:
  std::function<int64_t()> clock_;
  int64_t last_ = 0;
};

}  // namespace orvik::frontend
