/*
 * Converts bus time-outs between milliseconds and timer ticks; for example, 1 ms gives
 * trunc(0.0182 + 1.0) = 1 tick, and 91 ticks give 5000 ms.
 */
#include "timeout_ticks.h"

namespace vexapi {
namespace {
constexpr double kMsPerTick = 54.94505494505495;  // nearest double to 1000 / 18.2
}

int32_t MillisecondsToTicks(int32_t ms) {
  if (ms == 0) return 0;
  const double ticksPerMs = 1.0 / kMsPerTick;  // 0.018199999999999997
  return static_cast<int32_t>(static_cast<double>(ms) * ticksPerMs + 1.0);
}

int32_t TicksToMilliseconds(int32_t ticks) {
  return static_cast<int32_t>(static_cast<double>(ticks) * kMsPerTick + 0.5);
}

}  // namespace vexapi
