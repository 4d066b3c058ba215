#include "wire_timing.h"

namespace orvik::bench {

uint64_t WireTiming::BitsToNs(uint64_t bits, uint32_t bitrate) {
  if (bitrate == 0) {
    bitrate = 1;
  }
  const uint64_t perSecond = 1000000000ull;
  // bits * 1e9 fits in 64 bits for any transfer the bus accepts (< 2^34 bits).
  return (bits * perSecond + bitrate - 1) / bitrate;
}

}  // namespace orvik::bench
