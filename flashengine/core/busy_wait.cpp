/*
 * Turns a difference of performance-counter readings into whole milliseconds, and spins on a
 * supplied counter reader until a requested span has passed.
 */
#include "busy_wait.h"

namespace orvik::flash {

std::int32_t ElapsedMs(std::int64_t start, std::int64_t now, std::int64_t frequency) {
  const std::int64_t ticks = now - start;
  // (ticks * 1000) / frequency, split so the product cannot overflow
  const std::int64_t ms = ticks / frequency * 1000 + ticks % frequency * 1000 / frequency;
  // Only the low 32 bits are kept, read as signed.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms)));
}

std::int32_t BusyWaitMs(std::int32_t ms, std::int64_t start, std::int64_t frequency,
                        const std::function<std::int64_t()>& readCounter) {
  std::int32_t elapsed = 0;
  // A do-while loop, so the counter is always read at least once.
  do {
    elapsed = ElapsedMs(start, readCounter(), frequency);
  } while (elapsed < ms);
  return elapsed;
}

}  // namespace orvik::flash
