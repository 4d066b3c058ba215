/*
 * Tests ElapsedMs, which turns a counter difference into whole milliseconds, and BusyWaitMs, which
 * reads a counter until the elapsed time reaches the request and returns the milliseconds it
 * counted.
 */
#include "busy_wait.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace orvik::flash {
namespace {

// A counter that advances by a fixed step at every reading.
struct SteppingCounter {
  std::int64_t value;
  std::int64_t step;
  int readings = 0;
  // The step is added before the value is returned, so the first reading is already start + step.
  std::int64_t operator()() {
    ++readings;
    value += step;
    return value;
  }
};

TEST(ElapsedMs, WholeMilliseconds) {
  EXPECT_EQ(ElapsedMs(0, 3579545, 3579545), 1000);
  // 3579 ticks at 3579545 Hz is about 0.9998 ms and truncates to 0; 3580 ticks is just over 1 ms.
  EXPECT_EQ(ElapsedMs(100, 100 + 3579, 3579545), 0);
  EXPECT_EQ(ElapsedMs(100, 100 + 3580, 3579545), 1);
  EXPECT_EQ(ElapsedMs(5, 5, 1000), 0);
}

TEST(ElapsedMs, HugeCounterDifferencesDoNotOverflow) {
  const std::int64_t frequency = 10000000;           // 10 MHz
  const std::int64_t ticks = std::int64_t{1} << 60;  // ticks * 1000 exceeds 64 bits
  // The expected value adds whole seconds times 1000 to the remainder's milliseconds, so it never
  // forms ticks * 1000, and then keeps only the low 32 bits.
  EXPECT_EQ(ElapsedMs(0, ticks, frequency),
            static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(
                ticks / frequency * 1000 + ticks % frequency * 1000 / frequency))));
  EXPECT_EQ(ElapsedMs(1000, 1000 + 20 * frequency, frequency), 20000);
}

TEST(BusyWaitMs, StopsAtTheFirstReadingThatReachesTheRequest) {
  SteppingCounter counter{0, 1};  // 1 tick = 1 ms at 1 kHz
  EXPECT_EQ(BusyWaitMs(400, 0, 1000, [&] { return counter(); }), 400);
  EXPECT_EQ(counter.readings, 400);
}

TEST(BusyWaitMs, OvershootIsReported) {
  SteppingCounter counter{0, 7};
  // With a step of 7, the readings are 7 (below 10) and then 14, so 14 is returned.
  EXPECT_EQ(BusyWaitMs(10, 0, 1000, [&] { return counter(); }), 14);
}

TEST(BusyWaitMs, ZeroOrLessReadsOnceAndReturns) {
  for (std::int32_t ms : {0, -5}) {
    SteppingCounter counter{100, 2};
    // The single reading is 102, which is 2 ticks after the start of 100, or 2 ms at 1 kHz.
    EXPECT_EQ(BusyWaitMs(ms, 100, 1000, [&] { return counter(); }), 2);
    EXPECT_EQ(counter.readings, 1);
  }
}

}  // namespace
}  // namespace orvik::flash
