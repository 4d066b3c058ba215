/*
 * Accepts a press only when the injected seconds clock has moved two or more since the last
 * accepted press, or since construction or Reset.
 */
#include "one_key_gate.h"

#include <utility>

namespace orvik::frontend {

namespace {
constexpr int64_t kMinimumGapSeconds = 2;
}

OneKeyGate::OneKeyGate(std::function<int64_t()> clock) : clock_(std::move(clock)) {
  Reset();
}

void OneKeyGate::Reset() {
  last_ = clock_();
}

bool OneKeyGate::Press() {
  const int64_t now = clock_();
  if (now - last_ < kMinimumGapSeconds) return false;
  last_ = now;
  return true;
}

}  // namespace orvik::frontend
