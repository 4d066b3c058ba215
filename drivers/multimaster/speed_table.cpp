// `speedtrans`: the adapter's bit rates by speed index.
#include "trnscv.h"

namespace {
constexpr uint32_t kSpeedTrans[kMmSpeedCount] = {99000, 67000, 50000, 34000, 25000, 17000, 13000,
                                                 8500,  6400,  4300,  3200,  2100,  1600,  0};
}

// The table falls from 99000 to 0, so the first entry not above the rate wins. Example: 40000
// gives index 3 (34000), and 100 gives 13.
extern "C" uint8_t OrvikMmSpeedIndex(uint32_t bitrate) {
  for (uint8_t i = 0; i < kMmSpeedCount; ++i) {
    if (kSpeedTrans[i] <= bitrate) return i;
  }
  return kMmSpeedCount - 1;
}

extern "C" uint32_t OrvikMmSpeedRate(uint8_t index) {
  return index < kMmSpeedCount ? kSpeedTrans[index] : 0;
}
