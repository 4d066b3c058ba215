// DoIO through the seams: block handling, length fixes, the capability record, Purnam's
// buffer swap, port discovery and its fallbacks, status translation, the refusals.
#include <gtest/gtest.h>

#include "frame_bench.h"
#include "multimaster/trnscv.h"

namespace orvik::drivers::test {
namespace {

// Gives the readable name used as the test-name suffix and in failure messages. Any kind other
// than Merrin or Kasdel prints as Purnam.
const char* Name(OrvikDriverKind k) {
  return k == kDriverMerrin ? "Merrin" : k == kDriverKasdel ? "Kasdel" : "Purnam";
}

// Each test gets a fresh bench for its parameter kind, so seam counters, registered buffers and
// RAM contents start empty.
class Frame : public ::testing::TestWithParam<OrvikDriverKind> {
 protected:
  FrameBench bench_{GetParam()};
};

// The write's first byte, 0x30, acts as the register address, so 0x5A and 0xA5 land at 0x30 and
// 0x31. The combined read then names 0x31 in its one-byte second buffer and gets 0xA5 back in
// `read[0]`.
TEST_P(Frame, WriteThenCombinedRead) {
  std::vector<uint8_t> data = {0x30, 0x5A, 0xA5};
  BusTransferRequest w = FrameBench::Block(kBusCommandWrite);
  w.buffer1 = bench_.seams.AddBuffer(data);
  w.length1 = 3;
  bench_.Run(w);
  EXPECT_EQ(w.status, 0u);
  // The discovered base is written back into the block.
  EXPECT_EQ(w.portBase, kFramePort);
  EXPECT_TRUE(bench_.balanced);

  std::vector<uint8_t> read(2, 0), sub = {0x31};
  BusTransferRequest r = FrameBench::Block(kBusCommandRead);
  r.buffer1 = bench_.seams.AddBuffer(read);
  r.length1 = 2;
  r.buffer2 = bench_.seams.AddBuffer(sub);
  r.length2 = 1;
  bench_.Run(r);
  EXPECT_EQ(r.status, 0u);
  EXPECT_EQ(read[0], 0xA5);
  EXPECT_TRUE(bench_.balanced);
}

// `buffer1` stays 0 from `Block`'s `memset`. With no first buffer, both lengths are zeroed and
// nothing is locked, even though `length2` named bytes.
TEST_P(Frame, MissingFirstBufferMeansLengthZero) {
  BusTransferRequest r = FrameBench::Block(kBusCommandWrite);
  r.length1 = 100;
  r.length2 = 7;
  bench_.Run(r);
  EXPECT_EQ(r.length1, 0u);
  EXPECT_EQ(r.length2, 0u);
  EXPECT_EQ(bench_.seams.locks, 0);
}

// The record is 36 bytes (`kMMCapsWords` words of 4). A 35-byte buffer is too short, so nothing is
// written and `length1` comes back 0. A 40-byte buffer receives 36 bytes, `length1` becomes 36,
// and byte 36 keeps its 0xEE fill.
TEST_P(Frame, CapabilityRecord) {
  std::vector<uint8_t> caps(40, 0xEE);
  BusTransferRequest c = FrameBench::Block(kBusCommandCapabilities);
  c.buffer1 = bench_.seams.AddBuffer(caps);
  c.length1 = 35;
  bench_.Run(c);
  EXPECT_EQ(c.length1, 0u);
  EXPECT_EQ(caps[0], 0xEE);

  c = FrameBench::Block(kBusCommandCapabilities);
  c.buffer1 = bench_.seams.AddBuffer(caps);
  c.length1 = 40;
  bench_.Run(c);
  EXPECT_EQ(c.length1, 36u);
  EXPECT_EQ(c.status, 0u);
  for (unsigned w = 0; w < kMMCapsWords; ++w) {
    // Rebuilds each word little-endian. The top byte is widened to `uint32_t` before the shift by
    // 24, so a byte of 0x80 or more does not shift into the sign bit of an `int`.
    uint32_t v = caps[4 * w] | caps[4 * w + 1] << 8 | caps[4 * w + 2] << 16 | uint32_t(caps[4 * w + 3]) << 24;
    EXPECT_EQ(v, bench_.profile.capabilities.word[w]) << w;
  }
  EXPECT_EQ(caps[36], 0xEE);
  EXPECT_TRUE(bench_.balanced);
}

// With the hardware description emptied and no parallel-port entries, discovery finds no port for
// any kind. The first record word is 3 in both expected records, so `caps[0]` being 3 means the
// record was written.
TEST_P(Frame, CapabilitiesWithoutAPort) {
  bench_.seams.hardwareDescription.clear();
  std::vector<uint8_t> caps(36, 0xEE);
  BusTransferRequest c = FrameBench::Block(kBusCommandCapabilities);
  c.buffer1 = bench_.seams.AddBuffer(caps);
  c.length1 = 36;
  bench_.Run(c);
  EXPECT_EQ(c.status, 4u);
  EXPECT_EQ(c.length1, 36u);
  EXPECT_EQ(caps[0], GetParam() == kDriverMerrin ? 3 : 0xEE);  // only Merrin still returns the record
  EXPECT_EQ(bench_.port.Accesses(), 0u);
  EXPECT_TRUE(bench_.balanced);
}

// A base supplied by the caller is used only if discovery reports it. Here 0x3BC is not reported,
// so the request fails with status 4, keeps 0x3BC, touches no port and locks nothing.
TEST_P(Frame, CallerPortBaseOnlyWhenDiscoveryReportsIt) {
  std::vector<uint8_t> data = {0x00, 0x01};
  BusTransferRequest w = FrameBench::Block(kBusCommandWrite);
  w.buffer1 = bench_.seams.AddBuffer(data);
  w.length1 = 2;
  w.portBase = 0x3BC;  // no printer port there
  bench_.Run(w);
  EXPECT_EQ(w.status, 4u);
  EXPECT_EQ(w.portBase, 0x3BCu);
  EXPECT_EQ(bench_.port.Accesses(), 0u);
  EXPECT_EQ(bench_.seams.locks, 0);

  w.portBase = kFramePort;
  // Resets the marker so the 0 below comes from this second run, not a leftover value.
  w.status = 0x1234;
  bench_.Run(w);
  EXPECT_EQ(w.status, 0u);
}

// Command 3 is none the driver knows. The 0x1234 marker set by `Block` survives, the mutex is
// never taken and the port is never read.
TEST_P(Frame, UnknownCommandLeavesStatusAlone) {
  BusTransferRequest u = FrameBench::Block(3);
  bench_.Run(u);
  EXPECT_EQ(u.status, 0x1234u);
  EXPECT_EQ(bench_.seams.acquires, 0);
  EXPECT_EQ(bench_.port.Accesses(), 0u);
}

// No chip answers at 0x51. The same failure comes back as a different number depending on which
// translation table the driver uses.
TEST_P(Frame, AddressNotAcknowledgedTranslated) {
  std::vector<uint8_t> data = {1};
  BusTransferRequest w = FrameBench::Block(kBusCommandWrite);
  w.buffer1 = bench_.seams.AddBuffer(data);
  w.length1 = 1;
  w.slaveAddress = 0x51;
  bench_.Run(w);
  EXPECT_EQ(w.status, GetParam() == kDriverPurnam ? 13u : 14u);
  EXPECT_TRUE(bench_.balanced);
}

// Locking `buffer2` fails, so the request is refused before the mutex is taken. `balanced` also
// shows that `buffer1`'s lock was released.
TEST_P(Frame, UnlockableBufferIsRefusedAndTheOtherReleased) {
  std::vector<uint8_t> read(2, 0);
  BusTransferRequest r = FrameBench::Block(kBusCommandRead);
  r.buffer1 = bench_.seams.AddBuffer(read);
  r.length1 = 2;
  r.buffer2 = 0x7FFF0000;  // not the caller's
  r.length2 = 1;
  bench_.Run(r);
  EXPECT_EQ(r.status, uint32_t(kBusErrorRequestRefused));
  EXPECT_EQ(bench_.seams.acquires, 0);
  EXPECT_TRUE(bench_.balanced);

  r.buffer2 = 0;
  // With `buffer2` cleared, only `buffer1` is locked. Its 3-byte request runs past the 2-byte
  // region, so the range check in `Lock` refuses it.
  r.length1 = 3;  // one byte beyond the buffer
  bench_.Run(r);
  EXPECT_EQ(r.status, uint32_t(kBusErrorRequestRefused));
  EXPECT_TRUE(bench_.balanced);
}

INSTANTIATE_TEST_SUITE_P(Drivers, Frame, ::testing::Values(kDriverMerrin, kDriverKasdel, kDriverPurnam),
                         [](const auto& info) { return std::string(Name(info.param)); });

// The capabilities command moves no bus data: it answers whatever length a transfer of the
// driver may not exceed.
TEST(FrameCapabilities, AnsweredAboveTheTransferLengthLimits) {
  // The expected records: Merrin and Kasdel share the single-master record, and Purnam uses the
  // multi-master record.
  const uint32_t singleMaster[kMMCapsWords] = {3, 1, 400000, 1, 0, 0, 0, 0, 0};
  const uint32_t multiMaster[kMMCapsWords] = {3, 1600, 100000, 1, 0, 1, 0, 255, 0};
  // Each length is above the limit a transfer of that driver may use. Purnam's count limit is 255
  // and the single-master limit is 128 KiB (131072), which 200000 exceeds, yet the record must
  // still be answered.
  struct Case {
    OrvikDriverKind kind;
    uint32_t length1;
    const uint32_t* record;
  } cases[] = {
      {kDriverPurnam, 300, multiMaster},
      {kDriverMerrin, 200000, singleMaster},
      {kDriverKasdel, 200000, singleMaster},
  };
  // Each case builds its own bench, because the driver kind is fixed at construction.
  for (const Case& c : cases) {
    FrameBench b(c.kind);
    std::vector<uint8_t> caps(c.length1, 0xEE);
    BusTransferRequest r = FrameBench::Block(kBusCommandCapabilities);
    r.buffer1 = b.seams.AddBuffer(caps);
    r.length1 = c.length1;
    b.Run(r);
    EXPECT_EQ(r.status, 0u) << Name(c.kind);
    EXPECT_EQ(r.length1, 36u) << Name(c.kind);
    for (unsigned w = 0; w < kMMCapsWords; ++w) {
      uint32_t v =
          caps[4 * w] | caps[4 * w + 1] << 8 | caps[4 * w + 2] << 16 | uint32_t(caps[4 * w + 3]) << 24;
      EXPECT_EQ(v, c.record[w]) << Name(c.kind) << " word " << w;
    }
    EXPECT_EQ(caps[36], 0xEE) << Name(c.kind);
    EXPECT_TRUE(b.balanced) << Name(c.kind);
  }
}

// Merrin asks the parallel-port driver for port 2 and gets 0x378 back. A successful answer there
// means the hardware description is never consulted.
TEST(FrameDiscovery, MerrinAsksTheParallelPortDriverFirst) {
  FrameBench b(kDriverMerrin);
  b.seams.parallelDriver[2] = kFramePort;
  std::vector<uint8_t> caps(36, 0);
  BusTransferRequest c = FrameBench::Block(kBusCommandCapabilities);
  c.buffer1 = b.seams.AddBuffer(caps);
  c.length1 = 36;
  c.portNumber = 2;
  b.Run(c);
  EXPECT_EQ(c.portBase, kFramePort);
  EXPECT_EQ(c.status, 0u);
  EXPECT_EQ(b.seams.parallelDriverAsked, (std::vector<uint32_t>{2}));
  EXPECT_TRUE(b.seams.hardwareDescriptionAsked.empty());
}

// The bench has no parallel-port entry, so port 1 (`Block`'s default) answers 0. Merrin then asks
// the hardware description for controller 0, one below the port number. No buffer is given, yet
// discovery still fills `portBase`.
TEST(FrameDiscovery, MerrinFallsBackToTheHardwareDescription) {
  FrameBench b(kDriverMerrin);
  BusTransferRequest c = FrameBench::Block(kBusCommandCapabilities);
  b.Run(c);
  EXPECT_EQ(b.seams.parallelDriverAsked, (std::vector<uint32_t>{1}));
  EXPECT_EQ(b.seams.hardwareDescriptionAsked, (std::vector<uint32_t>{0}));
  EXPECT_EQ(c.portBase, kFramePort);
}

// Port 9 goes straight to controller 8, which the bench does not list. Discovery yields 0, the
// status is 4 and `portBase` stays 0. The wine smoke test relies on this path.
TEST(FrameDiscovery, MerrinPortNineSkipsTheParallelPortDriver) {
  FrameBench b(kDriverMerrin);
  std::vector<uint8_t> data = {1};
  BusTransferRequest w = FrameBench::Block(kBusCommandWrite);
  w.buffer1 = b.seams.AddBuffer(data);
  w.length1 = 1;
  w.portNumber = 9;
  b.Run(w);
  EXPECT_TRUE(b.seams.parallelDriverAsked.empty());
  EXPECT_EQ(b.seams.hardwareDescriptionAsked, (std::vector<uint32_t>{8}));
  EXPECT_EQ(w.status, 4u);
  EXPECT_EQ(w.portBase, 0u);
}

// 0x10378 does not fit the 16-bit I/O space, so it counts as no port. Passing the same base as the
// caller's own `portBase` is refused too, and the port is never touched.
TEST(FrameDiscovery, BaseOutsideTheIoSpaceIsNoPort) {
  FrameBench b(kDriverKasdel);
  b.seams.hardwareDescription[0] = 0x10378;
  BusTransferRequest c = FrameBench::Block(kBusCommandCapabilities);
  b.Run(c);
  EXPECT_EQ(c.status, 4u);
  EXPECT_EQ(c.portBase, 0u);
  c.portBase = 0x10378;
  c.status = 0;
  b.Run(c);
  EXPECT_EQ(c.status, 4u);
  EXPECT_EQ(b.port.Accesses(), 0u);
}

// A parallel-port entry is present, yet Kasdel and Purnam never ask for it and take 0x378 from
// controller 0.
TEST(FrameDiscovery, KasdelAndPurnamUseTheHardwareDescriptionAlone) {
  for (OrvikDriverKind k : {kDriverKasdel, kDriverPurnam}) {
    FrameBench b(k);
    b.seams.parallelDriver[1] = 0x3BC;
    BusTransferRequest c = FrameBench::Block(kBusCommandCapabilities);
    b.Run(c);
    EXPECT_TRUE(b.seams.parallelDriverAsked.empty()) << Name(k);
    EXPECT_EQ(c.portBase, kFramePort) << Name(k);
  }
}

// Each row gives an engine code and its translation for the single-master and multi-master tables.
// Codes a table does not remap come back with 0x1000 added: for example 11 becomes 0x100B in both,
// and 0x400 becomes 0x1400. Zero stays zero.
TEST(FrameTranslation, BothTables) {
  struct Row {
    uint16_t engine;
    uint32_t single, multi;
  } rows[] = {
      {0, 0, 0},
      {1, 22, 13},
      {2, 20, 14},
      {3, 28, 15},
      {4, 28, 16},
      {5, 22, 17},
      {6, 14, 18},
      {7, 5, 19},
      {8, 3, 20},
      {9, 9, 3},
      {10, 3, 22},
      {11, 0x100B, 0x100B},
      {12, 0x100C, 0x100C},
      {13, 0x100D, 0x100D},
      {14, 0x100E, 23},
      {15, 0x100F, 24},
      {0x100, 0x1100, 29},
      {0x300, 0x1300, 28},
      {0x400, 0x1400, 0x1400},
      {0x1000, 0x2000, 0x2000},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(TranslateErrorCode(kEngineSingleMaster, r.engine), r.single) << r.engine;
    EXPECT_EQ(TranslateErrorCode(kEngineMultiMaster, r.engine), r.multi) << r.engine;
  }
}

// Purnam sends the written bytes before the read ones. The adapter sees the op byte, 2 bytes
// written, 4 bytes to read, address 0xA0 (0x50 shifted left), then the sub-address 0x10, 0x00. The
// request's buffers and lengths come back swapped: `length1` is 2, `length2` is 4, and `buffer2`
// holds the former `buffer1`.
TEST(FramePurnam, CombinedReadSwapsBuffersAndLengths) {
  FrameBench b(kDriverPurnam);
  const uint8_t preset[4] = {9, 8, 7, 6};
  b.ram.WriteMemory("mem", 0x10, preset, 4);
  std::vector<uint8_t> read(4, 0), sub = {0x10, 0x00};
  BusTransferRequest r = FrameBench::Block(kBusCommandRead);
  r.buffer1 = b.seams.AddBuffer(read);
  r.length1 = 4;
  r.buffer2 = b.seams.AddBuffer(sub);
  r.length2 = 2;
  uint32_t readAddress = r.buffer1;
  b.Run(r);
  EXPECT_EQ(r.status, 0u);
  EXPECT_EQ(r.length1, 2u);
  EXPECT_EQ(r.length2, 4u);
  EXPECT_EQ(r.buffer2, readAddress);
  EXPECT_EQ(b.multimaster.BytesReceived(), (std::vector<uint8_t>{0x05, 0x02, 0x04, 0xA0, 0x10, 0x00}));
  EXPECT_TRUE(b.balanced);
}

// Counts 2 and 3 follow the op byte. The request's second buffer, 0x11 0x12, goes out before the
// first.
TEST(FramePurnam, CombinedWriteSendsTheSecondRequestBufferFirst) {
  FrameBench b(kDriverPurnam);
  std::vector<uint8_t> first = {0x21, 0x22, 0x23}, second = {0x11, 0x12};
  BusTransferRequest w = FrameBench::Block(kBusCommandWrite);
  w.buffer1 = b.seams.AddBuffer(first);
  w.length1 = 3;
  w.buffer2 = b.seams.AddBuffer(second);
  w.length2 = 2;
  b.Run(w);
  EXPECT_EQ(b.multimaster.BytesReceived(),
            (std::vector<uint8_t>{0x07, 0x02, 0x03, 0xA0, 0x11, 0x12, 0x21, 0x22, 0x23}));
}

// Bit 15 selects the trace. The adapter receives an op byte of 0 and then the three parameter
// bytes with 0x55 replaced by 0. The trace ends on a stop event, which translates to 0x2000, and
// five report bytes are stored.
TEST(FramePurnam, TraceClearsFirstBytesAndTranslatesItsEnd) {
  FrameBench b(kDriverPurnam);
  b.multimaster.SetTrace({{false, 0xA0}, {false, 1}, {false, 2}, {false, 3}, {false, 4}, {true, 2}});
  std::vector<uint8_t> params = {0x55, 1, 2}, report(8, 0xEE);
  BusTransferRequest t = FrameBench::Block(0x8001);  // bit 15: the trace on Purnam
  t.buffer1 = b.seams.AddBuffer(report);
  t.length1 = 8;
  t.buffer2 = b.seams.AddBuffer(params);
  t.length2 = 3;
  b.Run(t);
  EXPECT_EQ(t.status, 0x2000u);
  EXPECT_EQ(t.length1, 5u);
  EXPECT_EQ(b.multimaster.BytesReceived(), (std::vector<uint8_t>{0x00, 0x00, 0x01, 0x02}));
  EXPECT_EQ(report[0], 0xA0);
}

// The trace sends no slave address and no byte counts: neither the address nor the count
// limit of the adapter's transfers refuses it.
TEST(FramePurnam, TraceTakesAnyAddressAndAWholeReport) {
  // Address 0xFFFF is accepted, and 300 trace bytes into a 256-byte report stop at the report's
  // end.
  struct Case {
    const char* name;
    uint16_t slave;
    uint32_t reportBytes;
    unsigned traceBytes;  // then a stop, when the report has room for it
    uint32_t status;
    uint32_t length1;
  } cases[] = {
      {"address above 0x7F", 0xFFFF, 8, 5, 0x2000, 5},       // stop: 0x1000
      {"report of 256 bytes", 0x50, 256, 300, 0x9000, 256},  // full: 0x8000
  };
  for (const Case& c : cases) {
    FrameBench b(kDriverPurnam);
    std::vector<bench::MultiMasterAdapter::TraceItem> items;
    // Trace byte `i` carries `i+1`, so the last stored byte equals the stored count. For 256 both
    // sides truncate to 0.
    for (unsigned i = 0; i < c.traceBytes; ++i) items.push_back({false, static_cast<uint8_t>(i + 1)});
    items.push_back({true, 2});
    b.multimaster.SetTrace(items);
    std::vector<uint8_t> params = {0x55, 1, 2}, report(c.reportBytes, 0xEE);
    BusTransferRequest t = FrameBench::Block(0x8004);
    t.slaveAddress = c.slave;
    t.buffer1 = b.seams.AddBuffer(report);
    t.length1 = c.reportBytes;
    t.buffer2 = b.seams.AddBuffer(params);
    t.length2 = 3;
    b.Run(t);
    EXPECT_EQ(t.status, c.status) << c.name;
    EXPECT_EQ(t.length1, c.length1) << c.name;
    EXPECT_EQ(report[c.length1 - 1], static_cast<uint8_t>(c.length1)) << c.name;
    EXPECT_EQ(b.multimaster.BytesReceived(), (std::vector<uint8_t>{0x00, 0x00, 0x01, 0x02})) << c.name;
    EXPECT_TRUE(b.balanced) << c.name;
  }
}

// One request the Purnam driver must turn away before it reaches the adapter.
struct Refusal {
  const char* name;
  uint16_t slave;
  uint32_t length1;
  uint32_t command;
};

// The rows cover an address above 7 bits (0x80), a count above 255, and a trace whose parameters
// are missing because no second buffer is given. Each refusal must happen before any byte is sent
// or any buffer locked.
TEST(FramePurnam, RefusesWhatTheAdapterCannotCarry) {
  const Refusal cases[] = {
      {"10-bit address", 0x80, 1, kBusCommandWrite},
      {"count above 255", 0x50, 256, kBusCommandWrite},
      {"trace without three parameter bytes", 0x50, 2, 0x8005},
  };
  for (const Refusal& c : cases) {
    FrameBench b(kDriverPurnam);
    // The buffer is 300 bytes, so the 256-byte row is refused for its count, not by the lock's
    // range check.
    std::vector<uint8_t> data(300, 0);
    BusTransferRequest r = FrameBench::Block(c.command);
    r.buffer1 = b.seams.AddBuffer(data);
    r.length1 = c.length1;
    r.slaveAddress = c.slave;
    b.Run(r);
    EXPECT_EQ(r.status, uint32_t(kBusErrorRequestRefused)) << c.name;
    EXPECT_TRUE(b.multimaster.BytesReceived().empty()) << c.name;
    EXPECT_EQ(b.seams.locks, 0) << c.name;
  }
}

// Both single-master drivers refuse a length one byte above 128 KiB, and an extra-output command
// with no buffer. The lock count and the bus edges are checked after both runs, so neither refusal
// may lock anything or move a line.
TEST(FrameSingleMaster, RefusesOverlongLengthsAndMissingExtraLineBuffers) {
  for (OrvikDriverKind k : {kDriverMerrin, kDriverKasdel}) {
    FrameBench b(k);
    std::vector<uint8_t> data(4, 0);
    BusTransferRequest r = FrameBench::Block(kBusCommandWrite);
    r.buffer1 = b.seams.AddBuffer(data);
    r.length1 = 128 * 1024 + 1;
    b.Run(r);
    EXPECT_EQ(r.status, uint32_t(kBusErrorRequestRefused)) << Name(k);
    BusTransferRequest x = FrameBench::Block(kBusCommandExtraOutput);
    b.Run(x);
    EXPECT_EQ(x.status, uint32_t(kBusErrorRequestRefused)) << Name(k);
    EXPECT_EQ(b.seams.locks, 0);
    EXPECT_TRUE(b.bus.Edges().empty());
  }
}

// An extra-output command on Merrin succeeds with bitrate 0 and address 0x3FF. The value appears
// in the low seven bits of the port's data register.
TEST(FrameSingleMaster, ExtraLinesIgnoreAddressAndRate) {
  FrameBench b(kDriverMerrin);
  std::vector<uint8_t> value = {0x2A};
  BusTransferRequest x = FrameBench::Block(kBusCommandExtraOutput);
  x.buffer1 = b.seams.AddBuffer(value);
  x.length1 = 1;
  x.bitrate = 0;
  x.slaveAddress = 0x3FF;
  b.Run(x);
  EXPECT_EQ(x.status, 0u);
  EXPECT_EQ(b.port.Data() & 0x7F, 0x2A);
}

// On a single-master driver a bit-15 command is not a trace. 0x8010 reads one byte from register 0
// (0x66) into the first buffer.
TEST(FrameSingleMaster, OtherBitFifteenCommandsArePlainReads) {
  FrameBench b(kDriverKasdel);
  const uint8_t preset = 0x66;
  b.ram.WriteMemory("mem", 0, &preset, 1);
  std::vector<uint8_t> read(1, 0xEE), second(1, 0xEE);
  BusTransferRequest r = FrameBench::Block(0x8010);
  r.buffer1 = b.seams.AddBuffer(read);
  r.length1 = 1;
  r.buffer2 = b.seams.AddBuffer(second);
  r.length2 = 1;
  b.Run(r);
  EXPECT_EQ(r.status, 0u);
  EXPECT_EQ(read[0], 0x66);
  EXPECT_EQ(second[0], 0x00);  // cleared, not written
}

// The slave stretches the clock for 10.5 s and the caller asks for the largest time-out. The test
// expects failure after at least 10 s but before the slave lets go.
TEST(FrameSingleMaster, StretchTimeOutIsCutToTenSeconds) {
  FrameBench b(kDriverMerrin);
  b.slave.SetStretchNs(10500000000ull);  // 10.5 s
  std::vector<uint8_t> data = {0x01, 0x02};
  BusTransferRequest w = FrameBench::Block(kBusCommandWrite);
  w.buffer1 = b.seams.AddBuffer(data);
  w.length1 = 2;
  w.stretchTimeout = 0xFFFFFFFF;
  uint64_t before = b.clock.ns;
  b.Run(w);
  EXPECT_EQ(w.status, 28u);  // clock held low beyond the time-out
  EXPECT_GE(b.clock.ns - before, 10000000000ull);
  EXPECT_LT(b.clock.ns - before, 10500000000ull);
  EXPECT_TRUE(b.balanced);
}

}  // namespace
}  // namespace orvik::drivers::test
