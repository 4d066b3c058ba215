// The single-master bit engine, both wirings, on the wire-level bus.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "sm_bench.h"

namespace orvik::drivers::test {
namespace {

// Acknowledges its address and the first `acks` data bytes of each write.
class NackAfter : public bench::BenchChip {
 public:
  explicit NackAfter(unsigned acks) : acks_(acks) {}
  bool OnStart(bool, uint64_t) override {
    seen_ = 0;
    return true;
  }
  bool OnWrite(uint8_t byte) override {
    written.push_back(byte);
    return ++seen_ <= acks_;
  }
  uint8_t OnRead() override { return 0; }
  void OnStop(uint64_t) override {}
  std::string Model() const override { return "nack"; }
  std::string Info() const override { return ""; }
  size_t ReadMemory(const std::string&, size_t, uint8_t*, size_t) const override { return 0; }
  size_t WriteMemory(const std::string&, size_t, const uint8_t*, size_t) override { return 0; }
  bool ArmStuck(const std::string&, size_t, uint32_t, bool) override { return false; }
  bool SetState(const std::string&, uint64_t, uint64_t) override { return false; }
  std::vector<uint8_t> written;

 private:
  unsigned acks_;
  unsigned seen_ = 0;
};

class SingleMaster : public ::testing::TestWithParam<OrvikSmWiring> {
 protected:
  SmBench bench_{GetParam()};
};

TEST_P(SingleMaster, WriteThenCombinedReadThroughTheRegisterRam) {
  std::vector<uint8_t> write = {0x10, 0xDE, 0xAD, 0xBE};
  EXPECT_EQ(bench_.Run(kSmOpWrite, 100000, 0x50, write), kSmOk);
  uint8_t stored[3];
  bench_.ram.ReadMemory("mem", 0x10, stored, 3);
  EXPECT_EQ(std::vector<uint8_t>(stored, stored + 3), (std::vector<uint8_t>{0xDE, 0xAD, 0xBE}));

  std::vector<uint8_t> read(3, 0), sub = {0x10};
  bench_.bus.ClearEdges();
  EXPECT_EQ(bench_.Run(kSmOpCombinedRead, 100000, 0x50, read, &sub), kSmOk);
  EXPECT_EQ(read, (std::vector<uint8_t>{0xDE, 0xAD, 0xBE}));
  auto wire = DecodeWire(bench_.bus.Edges());
  ASSERT_EQ(wire.size(), 2u);
  EXPECT_EQ(wire[0], (std::vector<WireByte>{{0xA0, true}, {0x10, true}}));
  EXPECT_EQ(wire[1], (std::vector<WireByte>{{0xA1, true}, {0xDE, true}, {0xAD, true}, {0xBE, false}}));
  EXPECT_TRUE(bench_.BusIdle());
}

TEST_P(SingleMaster, FastestRateIsPacedByThePortAccesses) {
  std::vector<uint8_t> write = {0x60, 0x01, 0x02}, read(2, 0), sub = {0x60};
  EXPECT_EQ(bench_.Run(kSmOpWrite, 400000, 0x50, write), kSmOk);
  EXPECT_EQ(bench_.Run(kSmOpCombinedRead, 400000, 0x50, read, &sub), kSmOk);
  EXPECT_EQ(read, (std::vector<uint8_t>{0x01, 0x02}));
}

TEST_P(SingleMaster, CombinedWriteSendsTheSecondBufferFirst) {
  std::vector<uint8_t> data = {0x55, 0x66}, sub = {0x20};
  EXPECT_EQ(bench_.Run(kSmOpCombinedWrite, 100000, 0x50, data, &sub), kSmOk);
  auto wire = DecodeWire(bench_.bus.Edges());
  ASSERT_EQ(wire.size(), 2u);
  EXPECT_EQ(wire[0], (std::vector<WireByte>{{0xA0, true}, {0x20, true}}));
  EXPECT_EQ(wire[1], (std::vector<WireByte>{{0xA0, true}, {0x55, true}, {0x66, true}}));
  // The register RAM takes the first byte after every start as its subaddress.
  uint8_t stored = 0;
  bench_.ram.ReadMemory("mem", 0x55, &stored, 1);
  EXPECT_EQ(stored, 0x66);
}

TEST_P(SingleMaster, TenBitAddressesWriteAndRead) {
  bench::RegisterRamChip far(bench::RegisterRamSettings{1, 16, 0});
  bench::ChipOnWire farSlave(bench_.bus, 0x1FF, far);
  bench_.bus.Attach(&farSlave);
  std::vector<uint8_t> write = {0x02, 0x77};
  EXPECT_EQ(bench_.Run(kSmOpWrite, 100000, 0x1FF, write), kSmOk);
  auto wire = DecodeWire(bench_.bus.Edges());
  ASSERT_EQ(wire.size(), 1u);
  EXPECT_EQ(wire[0], (std::vector<WireByte>{{0xF2, true}, {0xFF, true}, {0x02, true}, {0x77, true}}));

  std::vector<uint8_t> read(1, 0), sub = {0x02};
  bench_.bus.ClearEdges();
  EXPECT_EQ(bench_.Run(kSmOpCombinedRead, 100000, 0x1FF, read, &sub), kSmOk);
  EXPECT_EQ(read[0], 0x77);
  wire = DecodeWire(bench_.bus.Edges());
  ASSERT_EQ(wire.size(), 3u);  // write phase, 10-bit read address, its repeated start
  EXPECT_EQ(wire[2], (std::vector<WireByte>{{0xF3, true}, {0x77, false}}));
}

TEST_P(SingleMaster, FirstTenBitAddressByte) {
  std::vector<uint8_t> none;
  bench_.Run(kSmOpWrite, 100000, 0x80, none);
  auto wire = DecodeWire(bench_.bus.Edges());
  ASSERT_FALSE(wire.empty());
  ASSERT_GE(wire[0].size(), 1u);
  EXPECT_EQ(wire[0][0].value, 0xF0);
}

TEST_P(SingleMaster, AddressNotAcknowledgedStopsAndCleansUp) {
  std::vector<uint8_t> write = {0x00, 0x01};
  EXPECT_EQ(bench_.Run(kSmOpWrite, 100000, 0x51, write), kSmAddressNack);
  EXPECT_TRUE(bench_.BusIdle());
  EXPECT_EQ(bench_.slave.Stops(), 0u);
  auto wire = DecodeWire(bench_.bus.Edges());
  ASSERT_GE(wire.size(), 1u);
  EXPECT_EQ(wire[0][0], (WireByte{0xA2, false}));
}

TEST_P(SingleMaster, ThirdDataByteNotAcknowledged) {
  NackAfter chip(2);
  bench::ChipOnWire slave(bench_.bus, 0x30, chip);
  bench_.bus.Attach(&slave);
  std::vector<uint8_t> write = {1, 2, 3, 4};
  EXPECT_EQ(bench_.Run(kSmOpWrite, 100000, 0x30, write), kSmDataNack);
  EXPECT_EQ(chip.written, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_TRUE(bench_.BusIdle());
  // Kasdel's adapter check pulls SCL low and lets it go; then the start, the address and
  // three bytes (36 clocks), the stop; then the clean-up: its first pulse finds SCL high and
  // ends the pulses, and its own stop.
  std::string transfer = GetParam() == kSmWiringSecond ? "frSf" : "Sf";
  for (int clock = 0; clock < 36; ++clock) transfer += "rf";
  EXPECT_EQ(LineEvents(bench_.bus.Edges()), transfer + "rP" + "f" + "rP");
}

TEST_P(SingleMaster, ReadOfZeroBytesIsStartAddressStop) {
  // The slave already drives the first bit of its first byte when the stop comes: a 1 lets
  // the stop through (a 0 would hold SDA low and fail the stop with status 2).
  const uint8_t ones = 0xFF;
  bench_.ram.WriteMemory("mem", 0, &ones, 1);
  std::vector<uint8_t> none;
  EXPECT_EQ(bench_.Run(kSmOpRead, 100000, 0x50, none), kSmOk);
  auto wire = DecodeWire(bench_.bus.Edges());
  ASSERT_EQ(wire.size(), 1u);
  EXPECT_EQ(wire[0], (std::vector<WireByte>{{0xA1, true}}));
  EXPECT_EQ(bench_.slave.Stops(), 1u);
}

TEST_P(SingleMaster, ClockStretchingWithinTheTimeOut) {
  bench_.slave.SetStretchNs(300000);  // 0.3 ms after each acknowledge
  std::vector<uint8_t> write = {0x40, 0x99};
  EXPECT_EQ(bench_.Run(kSmOpWrite, 100000, 0x50, write, nullptr, 5), kSmOk);
  uint8_t stored = 0;
  bench_.ram.ReadMemory("mem", 0x40, &stored, 1);
  EXPECT_EQ(stored, 0x99);
}

// The slave holds SCL after the address's acknowledge for far longer than the time-out: the
// first data bit times out, and the clean-up's pulses and stop all find SCL held.  Merrin's
// clean-up looks once at each (time-out 0); Kasdel's waits the request's time-out at each
// of its pulses (at least eight) and at its stop.
TEST_P(SingleMaster, ClockStretchingPastTheTimeOut) {
  constexpr uint32_t kTimeoutMs = 5;
  constexpr uint64_t kTimeoutNs = kTimeoutMs * 1000000ull;
  bench_.slave.SetStretchNs(1000000000);  // 1 s
  std::vector<uint8_t> write = {0x40, 0x99};
  uint64_t before = bench_.clock.ns;
  EXPECT_EQ(bench_.Run(kSmOpWrite, 100000, 0x50, write, nullptr, kTimeoutMs), kSmClockTimeout);
  uint64_t elapsed = bench_.clock.ns - before;
  unsigned releasesAfterTimeOut = 0;
  for (const bench::PortWrite& w : bench_.port.Writes()) {
    if (w.ns > before + kTimeoutNs && bench_.ReleasesScl(w)) ++releasesAfterTimeOut;
  }
  EXPECT_GE(releasesAfterTimeOut, 8u + 1u);  // the clean-up ran: its pulses and its stop
  if (GetParam() == kSmWiringFirst) {
    EXPECT_LT(elapsed, 2 * kTimeoutNs);
  } else {
    EXPECT_GE(elapsed, (1 + 8 + 1) * kTimeoutNs);
  }
  bench_.clock.ns += 1000000000;  // the slave lets go
  bench_.slave.SetStretchNs(0);
  std::vector<uint8_t> again = {0x41, 0x11};
  EXPECT_EQ(bench_.Run(kSmOpWrite, 100000, 0x50, again), kSmOk);
}

TEST_P(SingleMaster, ArbitrationLostToASecondMaster) {
  bench::SdaIntruder other(bench_.bus);
  bench_.bus.Attach(&other);
  other.Arm(1);  // the second bit of the address byte (a 1 for 0x50)
  std::vector<uint8_t> write = {0x00};
  EXPECT_EQ(bench_.Run(kSmOpWrite, 100000, 0x50, write), kSmArbitrationLost);
  EXPECT_TRUE(other.Intervened());
  EXPECT_TRUE(bench_.BusIdle());
}

TEST_P(SingleMaster, CleanUpFreesAStuckSda) {
  bench::StuckSdaDevice stuck(bench_.bus);
  bench_.bus.Attach(&stuck);
  stuck.Arm(bench_.bus, 5, bench_.clock.ns);
  std::vector<uint8_t> write = {0x00, 0x01};
  EXPECT_EQ(bench_.Run(kSmOpWrite, 100000, 0x50, write), kSmBusBusy);
  EXPECT_FALSE(stuck.Holding());
  EXPECT_TRUE(bench_.BusIdle());
  EXPECT_EQ(bench_.Run(kSmOpWrite, 100000, 0x50, write), kSmOk);
}

struct ParameterCase {
  uint32_t bitrate;
  uint16_t address;
  uint16_t status;
};

TEST_P(SingleMaster, ParameterChecksLeaveThePortAlone) {
  const ParameterCase cases[] = {
      {0, 0x50, kSmBadBitrate},       {400001, 0x50, kSmBadBitrate},  {100000, 0x200, kSmBadAddress},
      {500000, 0x200, kSmBadBitrate}, {400000, 0x200, kSmBadAddress},
  };
  for (const ParameterCase& c : cases) {
    std::vector<uint8_t> data = {1};
    uint64_t accesses = bench_.port.Accesses();
    EXPECT_EQ(bench_.Run(kSmOpWrite, c.bitrate, c.address, data), c.status) << c.bitrate << " " << c.address;
    EXPECT_EQ(bench_.port.Accesses(), accesses);
  }
}

// With no adapter the port's lines reach no bus, so what counts is what the engine wrote to
// the port: the adapter check's writes and nothing after them.  Merrin's check only reads
// status lines; Kasdel's finds SCL high, drives it low (control bit 3 := 1) and, seeing it
// stay high, gives up.
TEST_P(SingleMaster, NoAdapterMeansStatus9AndNoCleanUp) {
  bench::NoAdapter empty(0x78);  // status bits 3 to 6 float high
  bench_.port.Plug(&empty);
  std::vector<std::pair<uint32_t, uint8_t>> check;
  if (GetParam() == kSmWiringSecond) check.push_back({2, 0x08});
  for (uint32_t op : {kSmOpCheck, kSmOpWrite}) {
    size_t before = bench_.port.Writes().size();
    std::vector<uint8_t> data = {1};
    EXPECT_EQ(bench_.Run(op, 100000, 0x50, data), kSmNoAdapter) << op;
    std::vector<std::pair<uint32_t, uint8_t>> written;
    for (size_t i = before; i < bench_.port.Writes().size(); ++i) {
      written.push_back({bench_.port.Writes()[i].offset, bench_.port.Writes()[i].value});
    }
    EXPECT_EQ(written, check) << op;
  }
}

TEST_P(SingleMaster, CheckFindsTheAdapterWithoutABusTransfer) {
  std::vector<uint8_t> data = {1};
  EXPECT_EQ(bench_.Run(kSmOpCheck, 100000, 0x50, data), kSmOk);
  EXPECT_TRUE(DecodeWire(bench_.bus.Edges()).empty());
}

TEST_P(SingleMaster, UnknownOperationIsStatus10) {
  std::vector<uint8_t> data = {1};
  EXPECT_EQ(bench_.Run(9, 100000, 0x50, data), kSmUnknownOperation);
  EXPECT_TRUE(bench_.BusIdle());
}

TEST_P(SingleMaster, ExtraLines) {
  std::vector<uint8_t> out = {0xFF};
  EXPECT_EQ(bench_.Run(kSmOpExtraOutput, 100000, 0, out), kSmOk);
  EXPECT_EQ(bench_.port.Data() & 0x7F, 0x7F);
  EXPECT_EQ(bench_.port.Control() & 0x22, 0x00);
  bench_.adapter.SetExtraInputs(0xFF);
  std::vector<uint8_t> in = {0};
  uint64_t stalled = bench_.seams.stalledUs;
  EXPECT_EQ(bench_.Run(kSmOpExtraInput, 100000, 0, in), kSmOk);
  EXPECT_EQ(in[0], 0x7E);
  EXPECT_EQ(bench_.port.Control() & 0x22, 0x22);
  EXPECT_GE(bench_.seams.stalledUs - stalled, 100u);
}

INSTANTIATE_TEST_SUITE_P(Wirings, SingleMaster, ::testing::Values(kSmWiringFirst, kSmWiringSecond),
                         [](const auto& info) { return info.param == kSmWiringFirst ? "Merrin" : "Kasdel"; });

TEST(SingleMasterTiming, PeriodsFromTheBitRate) {
  struct Case {
    uint32_t bitrate, period, half, quarter;
  } cases[] = {{100000, 10, 5, 2}, {400000, 2, 1, 0}, {1, 1000000, 500000, 250000}};
  for (const Case& c : cases) {
    OrvikSmTiming t = OrvikSmTimingFor(c.bitrate);
    EXPECT_EQ(t.period, c.period);
    EXPECT_EQ(t.half, c.half);
    EXPECT_EQ(t.quarter, c.quarter);
  }
}

}  // namespace
}  // namespace orvik::drivers::test
