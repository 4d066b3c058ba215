/*
 * Converts between bus-library units: it checks joined transfer lengths against 16 bits and turns
 * milliseconds into timer ticks and back.
 */
#include "bus_units.h"

namespace orvik::regaccess {
namespace {
constexpr double kMsPerTick = 54.94505494505495;  // nearest double to 1000 / 18.2
}

bool JoinedLength(uint32_t subaddressLength, uint32_t dataLength, uint16_t* total) {
  uint64_t sum = static_cast<uint64_t>(subaddressLength) + dataLength;
  if (sum > 0xFFFF) return false;
  *total = static_cast<uint16_t>(sum);
  return true;
}

int32_t MillisecondsToTicks(int32_t ms) {
  if (ms == 0) return 0;
  const double ticksPerMs = 1.0 / kMsPerTick;  // 0.018199999999999997
  // Adding 1.0 before truncating gives every positive time at least one tick: 1 ms gives 0.0182 +
  // 1.0, which truncates to 1.
  return static_cast<int32_t>(static_cast<double>(ms) * ticksPerMs + 1.0);
}

int32_t TicksToMilliseconds(int32_t ticks) {
  return static_cast<int32_t>(static_cast<double>(ticks) * kMsPerTick + 0.5);
}

}  // namespace orvik::regaccess
