#pragma once
// The arithmetic of the engine's busy wait, apart from the counter it reads, so that it can
// be checked with a counter of our own.
#include <cstdint>
#include <functional>

namespace orvik::flash {

// Whole milliseconds between two readings of a counter that runs at `frequency` ticks per
// second (64-bit, without overflow for any difference a counter can reach), as a 32-bit
// signed number.
std::int32_t ElapsedMs(std::int64_t start, std::int64_t now, std::int64_t frequency);

// Reads the counter again and again until at least `ms` whole milliseconds have passed
// since `start` and gives that count.  The counter is read at least once, so `ms` of 0 or
// less returns after one reading.  `frequency` must be positive.
std::int32_t BusyWaitMs(std::int32_t ms, std::int64_t start, std::int64_t frequency,
                        const std::function<std::int64_t()>& readCounter);

}  // namespace orvik::flash
