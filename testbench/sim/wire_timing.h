#pragma once
// Time a transfer takes on the wire: bit periods at the bit rate plus the bus-free time.

#include <cstdint>

namespace orvik::bench {

struct WireTiming {
  uint64_t busFreeNs = 4700;  // bus-free time after a stop

  // Bit periods of a transfer: 1 start, 9 per byte (address bytes included),
  // 1 per repeated start, 1 stop.
  static uint64_t BitsFor(uint64_t bytesOnWire, uint64_t repeatedStarts) {
    return 1 + 9 * bytesOnWire + repeatedStarts + 1;
  }
  // Nanoseconds of `bits` bit periods at `bitrate` bit/s (rounded up), without bus-free time.
  static uint64_t BitsToNs(uint64_t bits, uint32_t bitrate);
  // Whole duration of a transfer.
  uint64_t TransferNs(uint64_t bytesOnWire, uint64_t repeatedStarts, uint32_t bitrate) const {
    return BitsToNs(BitsFor(bytesOnWire, repeatedStarts), bitrate) + busFreeNs;
  }
};

}  // namespace orvik::bench
