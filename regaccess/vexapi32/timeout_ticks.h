#pragma once
// Bus time-outs: the bus libraries count ticks of the PC's 18.2 Hz system timer.
#include <cstdint>

namespace vexapi {

// Milliseconds to ticks: 0 stays 0, else trunc(ms * m + 1.0) with m the double just below
// 0.0182 (1 / 54.94505494505495), so 5000 ms give 91 ticks, not 92.
int32_t MillisecondsToTicks(int32_t ms);
// Ticks to milliseconds: trunc(ticks * 54.94505494505495 + 0.5), toward zero (-1 -> -54).
int32_t TicksToMilliseconds(int32_t ticks);

}  // namespace vexapi
