// Every edge of a write, a read and a combined read against the standard-mode rules, at
// 100 kbit/s and at the slowest rate, and the bit rate achieved, for both wirings.
#include <gtest/gtest.h>

#include "edge_timing.h"
#include "sm_bench.h"

namespace orvik::drivers::test {
namespace {

// One wiring and one requested bit rate; the suite runs each wiring at 100000 bit/s and at 1
// bit/s.
struct TimingCase {
  OrvikSmWiring wiring;
  uint32_t bitrate;
};

class WireTiming : public ::testing::TestWithParam<TimingCase> {};

// The three transfers share one bench and the edge record is never cleared, so the checker sees
// all of them; the combined read overwrites `read` with the two bytes the write put at subaddress
// 0x08.
TEST_P(WireTiming, StandardModeRulesAndBitRate) {
  SmBench b(GetParam().wiring);
  uint32_t bitrate = GetParam().bitrate;
  std::vector<uint8_t> write = {0x08, 0x12, 0x34}, read(2, 0), sub = {0x08};
  ASSERT_EQ(b.Run(kSmOpWrite, bitrate, 0x50, write), kSmOk);
  ASSERT_EQ(b.Run(kSmOpRead, bitrate, 0x50, read), kSmOk);
  ASSERT_EQ(b.Run(kSmOpCombinedRead, bitrate, 0x50, read, &sub), kSmOk);
  EXPECT_EQ(read, (std::vector<uint8_t>{0x12, 0x34}));

  bench::TimingReport r = bench::CheckStandardMode(b.bus.Edges());
  EXPECT_EQ(r.starts, 4u);  // three starts and one repeated start
  // One stop ends each transfer; the combined read's repeated start comes without a stop before
  // it.
  EXPECT_EQ(r.stops, 3u);
  // The transfers carry 12 bytes (4 in the write, 3 in the read, 2 plus 3 in the combined read),
  // 108 clocks at nine per byte, so 50 is a loose floor.
  EXPECT_GT(r.clockPulses, 50u);
  for (const std::string& v : r.violations) ADD_FAILURE() << v;
  // The requested period in ns: 1e9 / 100000 = 10000 ns, allowed 9000 to 11000 ns; at 1 bit/s it
  // is 1e9 ns.
  double requested = 1e9 / bitrate;
  EXPECT_NEAR(r.meanClockPeriodNs, requested, requested * 0.10);
}

INSTANTIATE_TEST_SUITE_P(Rates, WireTiming,
                         ::testing::Values(TimingCase{kSmWiringFirst, 100000}, TimingCase{kSmWiringFirst, 1},
                                           TimingCase{kSmWiringSecond, 100000},
                                           TimingCase{kSmWiringSecond, 1}),
                         [](const auto& info) {
                           return std::string(info.param.wiring == kSmWiringFirst ? "Merrin" : "Kasdel") +
                                  "_" + std::to_string(info.param.bitrate);
                         });

}  // namespace
}  // namespace orvik::drivers::test

namespace orvik::drivers::test {
namespace {

// The checker itself: hand-made edge lists, each breaking one rule.
TEST(StandardModeChecker, FindsEachBrokenRule) {
  using E = bench::WireEdge;
  struct Case {
    const char* rule;
    std::vector<E> edges;
  } cases[] = {
      {"tHD;STA", {{0, 1, 0}, {3000, 0, 0}, {8000, 1, 0}, {13000, 1, 1}}},
      {"tLOW", {{0, 1, 0}, {5000, 0, 0}, {8000, 1, 0}, {13000, 0, 0}, {18000, 1, 0}, {23000, 1, 1}}},
      {"tHIGH", {{0, 1, 0}, {5000, 0, 0}, {10000, 1, 0}, {12000, 0, 0}, {17000, 1, 0}, {22000, 1, 1}}},
      {"tSU;DAT",
       {{0, 1, 0},
        {5000, 0, 0},
        {9900, 0, 1},
        {10000, 1, 1},
        {15000, 0, 1},
        {20000, 0, 0},
        {25000, 1, 0},
        {30000, 1, 1}}},
      {"tSU;STO", {{0, 1, 0}, {5000, 0, 0}, {10000, 1, 0}, {12000, 1, 1}}},
      {"tBUF", {{0, 1, 0}, {5000, 0, 0}, {10000, 1, 0}, {15000, 1, 1}, {17000, 1, 0}, {22000, 0, 0}}},
  };
  for (const Case& c : cases) {
    bench::TimingReport r = bench::CheckStandardMode(c.edges);
    ASSERT_EQ(r.violations.size(), 1u) << c.rule;
    // rfind at position 0 matches only at the start, so the single violation must begin with the
    // rule's name.
    EXPECT_EQ(r.violations[0].rfind(c.rule, 0), 0u) << r.violations[0];
  }
}

}  // namespace
}  // namespace orvik::drivers::test
