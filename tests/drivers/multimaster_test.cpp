// The multimaster adapter core against the simulated adapter state machine.
#include <gtest/gtest.h>

#include "driver_frame.h"
#include "multimaster_adapter.h"
#include "register_ram_chip.h"
#include "sim_seams.h"
#include "trnscv.h"

namespace orvik::drivers::test {
namespace {

// Base shared by the simulated port and the direct `TRNSCV` calls. It differs from the frame
// bench's 0x378.
constexpr uint16_t kBase = 0x278;

// An adapter that never identifies itself; counts the resets it is given.
class DeadAdapter : public bench::PortAdapter {
 public:
  // A status of 0 never identifies the adapter. Only control writes of exactly 0x08 count as
  // resets.
  uint8_t Status(uint64_t) override { return 0x00; }
  void ControlWritten(uint8_t control, uint64_t) override { resets += control == 0x08; }
  int resets = 0;
};

// Puts the multi-master adapter directly on the port with RAM at 0x50, and calls `TRNSCV` without
// going through `DoIO`.
struct MmBench {
  MmBench() : ram(bench::RegisterRamSettings{1, 256, 0}), seams(clock, port, 10000000ull) {
    port.Plug(&adapter);
    adapter.Attach(0x50, &ram);
  }
  // The op byte carries the code in the low nibble and the speed index in the high nibble. The
  // slave address is shifted left one bit, so 0x50 becomes 0xA0. Without a second buffer its count
  // is 0 and the first buffer is passed twice. The status starts at 0xFFFF so an untouched status
  // is visible. `l1` and `l2` receive the counts `TRNSCV` leaves.
  uint16_t Run(uint8_t code, uint32_t bitrate, uint8_t slave, std::vector<uint8_t>& first,
               std::vector<uint8_t>* second, uint32_t* l1 = nullptr, uint32_t* l2 = nullptr) {
    uint32_t a = static_cast<uint32_t>(first.size()), b = second ? static_cast<uint32_t>(second->size()) : 0;
    uint16_t status = 0xFFFF;
    uint8_t op = static_cast<uint8_t>(code | OrvikMmSpeedIndex(bitrate) << 4);
    TRNSCV(&seams.Seams().port, &seams.Seams().clock, kBase, op, static_cast<uint8_t>(slave << 1), &a, &b,
           first.data(), second ? second->data() : first.data(), &status);
    if (l1) *l1 = a;
    if (l2) *l2 = b;
    return status;
  }
  bench::SimClock clock;
  bench::PrinterPort port{clock, kBase, 1000};
  bench::MultiMasterAdapter adapter;
  bench::RegisterRamChip ram;
  SimSeams seams;
};

// The adapter sees op 0x06, count 3, address 0xA0, then the data. The first data byte, 0x05, is
// the register address, so 0xAB and 0xCD end up at 5 and 6.
TEST(MultiMaster, WriteOfThreeBytes) {
  MmBench b;
  std::vector<uint8_t> data = {0x05, 0xAB, 0xCD};
  EXPECT_EQ(b.Run(kMmCodeWrite, 100000, 0x50, data, nullptr), kMmOk);
  EXPECT_EQ(b.adapter.BytesReceived(), (std::vector<uint8_t>{0x06, 0x03, 0xA0, 0x05, 0xAB, 0xCD}));
  EXPECT_EQ(b.adapter.Strobes(), 7u);  // six bytes and the closing handshake
  uint8_t stored[2];
  b.ram.ReadMemory("mem", 5, stored, 2);
  EXPECT_EQ(stored[0], 0xAB);
  EXPECT_EQ(stored[1], 0xCD);
}

// 50000 bit/s gives speed index 2, hence op 0x25. One byte is written and two are read: 5 strobes
// for the bytes sent, plus 3 for each of the 2 bytes received.
TEST(MultiMaster, CombinedReadAfterOneWrittenByte) {
  MmBench b;
  const uint8_t preset[2] = {0x12, 0x9F};
  b.ram.WriteMemory("mem", 7, preset, 2);
  std::vector<uint8_t> sub = {0x07}, read(2, 0);
  EXPECT_EQ(b.Run(kMmCodeCombinedRead, 50000, 0x50, sub, &read), kMmOk);
  EXPECT_EQ(b.adapter.BytesReceived(), (std::vector<uint8_t>{0x25, 0x01, 0x02, 0xA0, 0x07}));
  EXPECT_EQ(read, (std::vector<uint8_t>{0x12, 0x9F}));
  // Every byte received costs three handshakes.
  EXPECT_EQ(b.adapter.Strobes(), 5u + 2u * 3u);
}

TEST(MultiMaster, PlainReadIntoTheFirstBuffer) {
  MmBench b;
  const uint8_t preset[3] = {1, 2, 3};
  b.ram.WriteMemory("mem", 0, preset, 3);
  std::vector<uint8_t> read(3, 0);
  EXPECT_EQ(b.Run(kMmCodeRead, 100000, 0x50, read, nullptr), kMmOk);
  EXPECT_EQ(read, (std::vector<uint8_t>{1, 2, 3}));
}

// Counts 2 and 3 follow the op byte, then the first buffer, then the second. `DoIO` on Purnam
// swaps the request's buffers before reaching this point.
TEST(MultiMaster, CombinedWriteSendsFirstThenSecondBuffer) {
  MmBench b;
  std::vector<uint8_t> first = {0x30, 0x31}, second = {0x40, 0x41, 0x42};
  EXPECT_EQ(b.Run(kMmCodeCombinedWrite, 100000, 0x50, first, &second), kMmOk);
  EXPECT_EQ(b.adapter.BytesReceived(),
            (std::vector<uint8_t>{0x07, 0x02, 0x03, 0xA0, 0x30, 0x31, 0x40, 0x41, 0x42}));
}

// Boundaries: 99000 still maps to index 0 and 98999 to 1. 1599 and anything lower map to 13.
// 0xFFFFFFFF maps to 0. The last call checks that index 13 reaches the adapter.
TEST(MultiMaster, SpeedIndexes) {
  const std::pair<uint32_t, uint8_t> cases[] = {{100000, 0}, {99000, 0}, {98999, 1}, {60000, 2},
                                                {1600, 12},  {1599, 13}, {1000, 13}, {0xFFFFFFFF, 0}};
  for (auto [rate, index] : cases) EXPECT_EQ(OrvikMmSpeedIndex(rate), index) << rate;
  MmBench b;
  std::vector<uint8_t> data = {1};
  b.Run(kMmCodeWrite, 1000, 0x50, data, nullptr);
  EXPECT_EQ(b.adapter.LastSpeedIndex(), 13);
}

// Identification is tried twice, each attempt followed by a reset (control 0x08) and a delay of at
// least 44 ms, before giving up with `kMmNotIdentified`.
TEST(MultiMaster, NoAdapterTwoLooksTwoResets) {
  MmBench b;
  DeadAdapter dead;
  b.port.Plug(&dead);
  std::vector<uint8_t> data = {1};
  EXPECT_EQ(b.Run(kMmCodeWrite, 100000, 0x50, data, nullptr), kMmNotIdentified);
  EXPECT_EQ(dead.resets, 2);
  EXPECT_GE(b.seams.delayedUs, 2u * 44000u);
}

// An address or data NACK is returned as the status without resetting the adapter, and the next
// transfer works. Only an injected `kMmAdapterReset` leads to a reset.
TEST(MultiMaster, AdapterErrorsBecomeTheStatus) {
  MmBench b;
  std::vector<uint8_t> data = {1, 2};
  EXPECT_EQ(b.Run(kMmCodeWrite, 100000, 0x51, data, nullptr), bench::MultiMasterAdapter::kAddressNack);
  EXPECT_EQ(b.adapter.Resets(), 0u);
  EXPECT_EQ(b.Run(kMmCodeWrite, 100000, 0x50, data, nullptr), kMmOk);  // back to idle
  b.adapter.FailNextByte(bench::MultiMasterAdapter::kDataNack);
  EXPECT_EQ(b.Run(kMmCodeWrite, 100000, 0x50, data, nullptr), bench::MultiMasterAdapter::kDataNack);
  EXPECT_EQ(b.adapter.Resets(), 0u);
  b.adapter.FailNextByte(kMmAdapterReset);
  EXPECT_EQ(b.Run(kMmCodeWrite, 100000, 0x50, data, nullptr), kMmAdapterReset);
  EXPECT_EQ(b.adapter.Resets(), 1u);
  EXPECT_EQ(b.Run(kMmCodeWrite, 100000, 0x50, data, nullptr), kMmOk);
}

// The adapter stops answering after three strobes. Once at least 500 ms of simulated time pass,
// `TRNSCV` gives up, resets the adapter once, and the next transfer succeeds.
TEST(MultiMaster, NoAnswerWithin500MsResetsTheAdapter) {
  MmBench b;
  b.adapter.HangAfterStrobes(3);
  std::vector<uint8_t> data = {1, 2};
  uint64_t before = b.clock.ns;
  EXPECT_EQ(b.Run(kMmCodeWrite, 100000, 0x50, data, nullptr), kMmNoAnswer);
  EXPECT_GE(b.clock.ns - before, 500000000u);
  EXPECT_EQ(b.adapter.Resets(), 1u);
  EXPECT_EQ(b.Run(kMmCodeWrite, 100000, 0x50, data, nullptr), kMmOk);
}

// The capabilities code only checks the adapter's identity and sends no bytes.
TEST(MultiMaster, CapabilitiesOnlyIdentify) {
  MmBench b;
  std::vector<uint8_t> none(1, 0);
  EXPECT_EQ(b.Run(kMmCodeCapabilities, 100000, 0x50, none, nullptr), kMmOk);
  EXPECT_TRUE(b.adapter.BytesReceived().empty());
}

using Item = bench::MultiMasterAdapter::TraceItem;
// The first `TraceItem` field is false for a bus byte and true for an event.
Item Byte(uint8_t v) {
  return {false, v};
}
Item Event(uint8_t e) {
  return {true, e};
}

struct TraceCase {
  const char* name;
  std::vector<Item> report;
  uint16_t status;
  uint32_t length1;  // returned; 3 (the parameter count) when left alone
  uint32_t length2;  // returned; 16 (the report buffer) when left alone
  std::vector<uint8_t> stored;
};

// Each row is a report the adapter plays back and how the trace must end. In the last three rows
// the counts stay as passed even though 0xA0 was stored.
TEST(MultiMaster, TraceEnds) {
  const TraceCase cases[] = {
      {"stop",
       {Byte(0xA0), Byte(1), Byte(2), Byte(3), Byte(4), Event(2)},
       kMmTraceStop,
       5,
       16,
       {0xA0, 1, 2, 3, 4}},
      {"stop after nack", {Byte(0xA0), Event(1), Event(2)}, kMmTraceStopAfterNack, 1, 16, {0xA0}},
      {"nack forgotten by ack", {Byte(0xA0), Event(1), Event(0), Event(2)}, kMmTraceStop, 1, 16, {0xA0}},
      {"repeated start",
       {Byte(0xA0), Byte(7), Event(3), Byte(0xA1), Byte(9), Event(2)},
       kMmTraceStop,
       4,
       2,
       {0xA0, 7, 0xA1, 9}},
      {"silent", {Byte(0xA0), Byte(1)}, kMmTraceSilent, 2, 16, {0xA0, 1}},
      {"silent after nack", {Byte(0xA0), Event(1)}, kMmTraceSilentAfterNack, 1, 16, {0xA0}},
      {"empty", {}, kMmTraceEmpty, 3, 16, {}},
      {"released", {Byte(0xA0), Event(4)}, kMmTraceBusReleased, 3, 16, {0xA0}},
      {"data after nack", {Byte(0xA0), Event(1), Byte(5)}, kMmTraceDataAfterNack, 3, 16, {0xA0}},
      {"unknown event", {Byte(0xA0), Event(7)}, kMmTraceBroken, 3, 16, {0xA0}},
  };
  // Every case uses slave 0 and parameters {0, 0x11, 0x22}, so the adapter always receives op 0x00
  // followed by those three bytes.
  for (const TraceCase& c : cases) {
    MmBench b;
    b.adapter.SetTrace(c.report);
    std::vector<uint8_t> params = {0, 0x11, 0x22}, report(16, 0xEE);
    uint32_t l1 = 0, l2 = 0;
    uint16_t status = b.Run(kMmCodeTrace, 100000, 0, params, &report, &l1, &l2);
    EXPECT_EQ(status, c.status) << c.name;
    EXPECT_EQ(l1, c.length1) << c.name;
    EXPECT_EQ(l2, c.length2) << c.name;
    EXPECT_EQ(b.adapter.BytesReceived(), (std::vector<uint8_t>{0x00, 0x00, 0x11, 0x22})) << c.name;
    EXPECT_EQ(std::vector<uint8_t>(report.begin(), report.begin() + c.stored.size()), c.stored) << c.name;
  }
}

// The adapter rejects right after the op byte, so only 0x00 is received. The refusal translates to
// 0x1400 in the multi-master table.
TEST(MultiMaster, TraceRefusedByTheAdapter) {
  MmBench b;
  b.adapter.FailNextByte(3);
  std::vector<uint8_t> params = {0, 1, 2}, report(4, 0xEE);
  EXPECT_EQ(b.Run(kMmCodeTrace, 100000, 0, params, &report), kMmTraceRefused);
  EXPECT_EQ(b.adapter.BytesReceived(), (std::vector<uint8_t>{0x00}));
  EXPECT_EQ(TranslateErrorCode(kEngineMultiMaster, kMmTraceRefused), 0x1400u);
}

// Calls `TRNSCV` directly with op 0 and address 0. Ten trace bytes into a 4-byte report stop after
// four with `kMmTraceFull`, storing bytes 0 to 3.
TEST(MultiMaster, TraceStopsAtTheBufferEnd) {
  MmBench b;
  std::vector<Item> many;
  for (int i = 0; i < 10; ++i) many.push_back(Byte(static_cast<uint8_t>(i)));
  b.adapter.SetTrace(many);
  std::vector<uint8_t> params = {0, 1, 2}, report(4, 0xEE);
  uint32_t l1 = 0, l2 = 0;
  uint16_t status = 0;
  uint32_t a = 3, c = 4;
  TRNSCV(&b.seams.Seams().port, &b.seams.Seams().clock, kBase, 0, 0, &a, &c, params.data(), report.data(),
         &status);
  l1 = a;
  l2 = c;
  EXPECT_EQ(status, kMmTraceFull);
  EXPECT_EQ(l1, 4u);
  EXPECT_EQ(l2, 4u);
  EXPECT_EQ(report, (std::vector<uint8_t>{0, 1, 2, 3}));
}

TEST(MultiMaster, TraceStopTranslatesTo0x2000) {
  EXPECT_EQ(TranslateErrorCode(kEngineMultiMaster, kMmTraceStop), 0x2000u);
}

}  // namespace
}  // namespace orvik::drivers::test
