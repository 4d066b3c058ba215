/*
 * Turns the counted erase, verify and write steps into one percentage, in which each kind
 * contributes its share times its done steps divided by its announced steps. Init sets the
 * announced steps and the shares and clears the counts; each Step method adds one and reports.
 */
#include "progress_tracker.h"

namespace orvik::flash {

ProgressTracker& ProgressTracker::Instance() {
  static ProgressTracker tracker;
  return tracker;
}

int ProgressTracker::SetCallback(ProgressCallback callback) {
  callback_ = callback;
  return 0;
}

void ProgressTracker::Init(int32_t writeSteps, int32_t eraseSteps, int32_t verifySteps) {
  erase_ = Kind{eraseSteps, 0, 0};
  verify_ = Kind{verifySteps, 0, 0};
  write_ = Kind{writeSteps, 0, 0};
  int32_t weights = 0;
  if (eraseSteps > 0) weights += kEraseWeight;
  if (verifySteps > 0) weights += kVerifyWeight;
  if (writeSteps > 0) weights += kWriteWeight;
  if (weights > 0) {
    // Shares are rounded down: with all three kinds, erase gets 300/143 = 2, verify 11000/143 = 76
    // and write 3000/143 = 20, so a finished operation reports 98.
    erase_.share = 100 * kEraseWeight / weights;
    verify_.share = 100 * kVerifyWeight / weights;
    write_.share = 100 * kWriteWeight / weights;
  }
  Report();
}

void ProgressTracker::StepErase() {
  ++erase_.done;
  Report();
}

void ProgressTracker::StepVerify() {
  ++verify_.done;
  Report();
}

void ProgressTracker::StepWrite() {
  ++write_.done;
  Report();
}

int32_t ProgressTracker::Kind::Term() const {
  // A kind without announced steps adds nothing, even though Init gave it a share; for example,
  // verify with share 76 after 3 of 4 steps adds 57.
  if (announced <= 0) return 0;
  // In 64 bits so that steps far beyond the announced number cannot overflow.
  return static_cast<int32_t>(static_cast<int64_t>(share) * done / announced);
}

int32_t ProgressTracker::Percentage() const {
  return erase_.Term() + verify_.Term() + write_.Term();
}

void ProgressTracker::Report() const {
  if (callback_ != nullptr) callback_(Percentage());
}

}  // namespace orvik::flash
