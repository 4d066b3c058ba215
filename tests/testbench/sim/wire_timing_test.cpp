#include "wire_timing.h"

#include <gtest/gtest.h>

namespace orvik::bench {
namespace {

TEST(WireTiming, BitsCountStartNineBitsPerByteRepeatedStartsAndStop) {
  EXPECT_EQ(WireTiming::BitsFor(1, 0), 11u);  // address only
  EXPECT_EQ(WireTiming::BitsFor(2, 0), 20u);  // address + one byte
  EXPECT_EQ(WireTiming::BitsFor(4, 1), 39u);  // W addr, byte, Sr, R addr, byte
}

TEST(WireTiming, DurationAddsBusFreeTimeAndRoundsUp) {
  const WireTiming t{4700};
  EXPECT_EQ(t.TransferNs(2, 0, 100000), 200000u + 4700u);
  EXPECT_EQ(WireTiming::BitsToNs(1, 3), 333333334u);
}

}  // namespace
}  // namespace orvik::bench
