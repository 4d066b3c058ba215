// Blocks, marks and the seven access methods against a recording bus.
#include <gtest/gtest.h>

#include "device_registers.h"
#include "memory_block.h"
#include "recording_bus.h"
#include "simple_register.h"

namespace orvik::regaccess {
namespace {

using Log = std::vector<std::string>;

// Builds a device around a RecordingBus: the bus source hands out the fixture's own bus, and the
// lines are loaded under a [Register] header. Each line gives id, name, subaddress, bit position,
// width and access words, then optional fields.
struct Fixture {
  RecordingBus bus;
  DeviceRegisters device{[this]() -> RegisterBus* { return &bus; }};
  explicit Fixture(const std::string& registers) { device.LoadText("[Register]\n" + registers); }
  CRegister* R(const std::string& name) { return device.FindRegister(name); }
  // Goes through the simple register, so it is only for names that are simple registers with a
  // block.
  CMemoryBlock* B(const std::string& name) { return R(name)->AsSimple()->GetBlock(); }
  // A value write as the exports do it: cache, then flush.
  void Set(const std::string& name, int32_t v) {
    // When locked, the flush only leaves pending marks; when unlocked, it transfers at once, as
    // the tests below show.
    R(name)->SetCachedValue(v);
    R(name)->FlushMarked();
  }
  // A locked device gets no read mark, so ReadMarked has nothing to fetch and the cached value
  // comes back unchanged.
  int32_t Get(const std::string& name) {
    if (!device.IsLocked()) R(name)->MarkForReading();
    R(name)->ReadMarked();
    return R(name)->GetCachedValue();
  }
};

// Three one-byte read-write registers at subaddresses 0x10, 0x11 and 0x12.
const char* kThreeBytes =
    "i1, s\"A\", i16, i0, i8, s\"RW\",\n"
    "i2, s\"B\", i17, i0, i8, s\"RW\",\n"
    "i3, s\"C\", i18, i0, i8, s\"RW\",\n";

}  // namespace

// Adjacent whole-byte registers share one block of kind 1 that starts at 0x10, with a one-byte
// prefix and three data bytes.
TEST(MemoryBlock, ConsecutiveSingleBytesFormOneRunBlock) {
  Fixture f(kThreeBytes);
  CMemoryBlock* b = f.B("A");
  EXPECT_EQ(b, f.B("B"));
  EXPECT_EQ(b, f.B("C"));
  EXPECT_EQ(b->GetKind(), 1);
  EXPECT_EQ(b->GetStart(), 0x10u);
  EXPECT_EQ(b->GetPrefix(), (std::vector<uint8_t>{0x10}));
  EXPECT_EQ(b->GetLength(), 3);
  EXPECT_EQ(f.device.Blocks().Size(), 1u);
}

// A and C are not adjacent, so there are two transfers. The marks are then gone, and marking B and
// A again gives one two-byte run from 0x10.
TEST(MemoryBlock, WriteAllSendsOneTransferPerRunOfMarkedBytes) {
  Fixture f(kThreeBytes);
  f.device.Lock();
  f.Set("A", 0x11);
  f.Set("C", 0x33);
  EXPECT_TRUE(f.bus.log.empty());
  f.B("A")->WriteAll();
  EXPECT_EQ(f.bus.Take(), (Log{"W 10: 11", "W 12: 33"}));
  f.R("B")->SetCachedValue(0x22);
  f.R("A")->SetCachedValue(0x11);
  f.B("A")->WriteAll();
  EXPECT_EQ(f.bus.Take(), (Log{"W 10: 11 22"}));
}

// Unlock writes every register's range in list order C, B, A. B goes out as 00 though it was never
// set, and the block's marks are cleared afterwards.
TEST(MemoryBlock, UnlockWritesWholeRangesInRegisterListOrder) {
  Fixture f(kThreeBytes);
  f.device.Lock();
  f.Set("A", 0x11);
  f.Set("C", 0x33);
  f.device.Unlock();
  EXPECT_EQ(f.bus.Take(), (Log{"W 12: 33", "W 11: 00", "W 10: 11"}));
  EXPECT_FALSE(f.device.IsLocked());
  EXPECT_FALSE(f.B("A")->IsModified());
}

// Unlike Unlock, the device-level WriteAll skips B, whose range holds no pending byte.
TEST(MemoryBlock, WriteAllOfTheDeviceWritesOnlyPendingRanges) {
  Fixture f(kThreeBytes);
  f.device.Lock();
  f.Set("A", 0x11);
  f.Set("C", 0x33);
  f.device.WriteAll();
  EXPECT_EQ(f.bus.Take(), (Log{"W 12: 33", "W 10: 11"}));
}

TEST(MemoryBlock, UnlockedValueWriteFlushesAtOnce) {
  Fixture f(kThreeBytes);
  f.Set("B", 0x5A);
  EXPECT_EQ(f.bus.Take(), (Log{"W 11: 5A"}));
  EXPECT_EQ(f.bus.ram[0x11], 0x5A);
}

// The tenth field sets the prefix length: 2 gives 12 34 from subaddress 4660 (0x1234), 0 gives
// none, 4 pads with leading zeros, and an absent field gives one byte.
TEST(MemoryBlock, PrefixBytesFollowTheProtocol) {
  Fixture f(
      "i1, s\"P2\", i4660, i0, i8, s\"WO\", i0, i0, i-1, i2,\n"
      "i2, s\"P1\", i4660, i0, i8, s\"WO\",\n"
      "i3, s\"P0\", i4660, i0, i8, s\"WO\", i0, i0, i-1, i0,\n"
      "i4, s\"P4\", i4660, i0, i8, s\"WO\", i0, i0, i-1, i4,\n");
  EXPECT_EQ(f.B("P2")->GetPrefix(), (std::vector<uint8_t>{0x12, 0x34}));
  EXPECT_EQ(f.B("P1")->GetPrefix(), (std::vector<uint8_t>{0x34}));
  EXPECT_TRUE(f.B("P0")->GetPrefix().empty());
  EXPECT_EQ(f.B("P4")->GetPrefix(), (std::vector<uint8_t>{0, 0, 0x12, 0x34}));
  // Unlocked, each Set goes out at once; P0's transfer carries no subaddress at all.
  f.Set("P2", 1);
  f.Set("P0", 2);
  EXPECT_EQ(f.bus.Take(), (Log{"W 12 34: 01", "W: 02"}));
}

// Kind 4 holds the word low byte first in the cache: 0x1234 leaves 0x34 in byte 0, and the bus
// sees 12 34. Reading AB CD gives 0xABCD.
TEST(MemoryBlock, BigEndianWordIsReversedOnTheBus) {
  Fixture f("i1, s\"W\", i32, i0, i16, s\"RW\",\n");
  EXPECT_EQ(f.B("W")->GetKind(), 4);
  f.bus.ram[0x20] = 0xAB;
  f.bus.ram[0x21] = 0xCD;
  EXPECT_EQ(f.Get("W"), 0xABCD);
  EXPECT_EQ(f.bus.Take(), (Log{"R 20: n=2"}));
  f.device.Lock();
  f.Set("W", 0x1234);
  EXPECT_EQ(f.B("W")->GetByte(0), 0x34);
  f.B("W")->WriteAll();
  EXPECT_EQ(f.bus.Take(), (Log{"W 20: 12 34"}));
}

// Kind 3 sends the cache bytes as they are: 0x1234 goes out as 34 12. Being write-only, it is
// written without a prior read.
TEST(MemoryBlock, LittleEndianWordKeepsCacheOrder) {
  Fixture f("i1, s\"W\", i32, i0, i16, s\"WO LittleEndian\",\n");
  EXPECT_EQ(f.B("W")->GetKind(), 3);
  f.Set("W", 0x1234);
  EXPECT_EQ(f.bus.Take(), (Log{"W 20: 34 12"}));
}

// Read-write and unlocked, a value write first reads the whole word, then writes it back.
TEST(MemoryBlock, ReadModifyWriteOfAWordReadsItFirst) {
  Fixture f("i1, s\"W\", i32, i0, i16, s\"RW LittleEndian\",\n");
  f.Set("W", 0x1234);
  EXPECT_EQ(f.bus.Take(), (Log{"R 20: n=2", "W 20: 34 12"}));
}

// Kind 6 swaps each two-byte element: cache bytes 01 02 03 04 go out as 02 01 04 03 in one
// transfer.
TEST(MemoryBlock, ReversedArraySwapsEachElement) {
  Fixture f("i1, s\"E0\", i64, i0, i16, s\"WO Array U2\",\ni2, s\"E1\", i64, i16, i16, s\"WO Array U2\",\n");
  CMemoryBlock* b = f.B("E0");
  EXPECT_EQ(b, f.B("E1"));
  EXPECT_EQ(b->GetKind(), 6);
  f.device.Lock();
  for (uint8_t i = 0; i < 4; ++i) b->SetByte(i, static_cast<uint8_t>(i + 1));
  b->WriteAll();
  EXPECT_EQ(f.bus.Take(), (Log{"W 40: 02 01 04 03"}));
}

// One four-byte read fills both elements: 12 34 is swapped back into E0 as 0x1234, and 56 78 into
// E1 as 0x5678.
TEST(MemoryBlock, ReversedArrayReadStoresElementsBack) {
  Fixture f("i1, s\"E0\", i64, i0, i16, s\"RO Array U2\",\ni2, s\"E1\", i64, i16, i16, s\"RO Array U2\",\n");
  f.bus.ram[0x40] = 0x12;
  f.bus.ram[0x41] = 0x34;
  f.bus.ram[0x42] = 0x56;
  f.bus.ram[0x43] = 0x78;
  EXPECT_EQ(f.Get("E1"), 0x5678);
  EXPECT_EQ(f.R("E0")->GetCachedValue(), 0x1234);
  EXPECT_EQ(f.bus.Take(), (Log{"R 40: n=4"}));
}

// Kind 5 keeps cache order and writes the whole array: E1 at bit 16 puts 03 04 after E0's two zero
// bytes.
TEST(MemoryBlock, LittleEndianArrayTravelsAsCached) {
  Fixture f(
      "i1, s\"E0\", i64, i0, i16, s\"WO Array U2 LittleEndian\",\ni2, s\"E1\", i64, i16, i16, s\"WO Array U2 "
      "LittleEndian\",\n");
  EXPECT_EQ(f.B("E0")->GetKind(), 5);
  f.Set("E1", 0x0403);
  EXPECT_EQ(f.bus.Take(), (Log{"W 40: 00 00 03 04"}));
}

// Offsets 1, 4 and 7 give a kind 2 block of 8 bytes. Marking bytes 0 and 3 sends bytes 0 through
// 3, and a second WriteAll with no marks sends nothing.
TEST(MemoryBlock, BurstWritesUpToTheLastMarkedByte) {
  Fixture f(
      "i1, s\"O0\", i80, i0, i8, s\"WO\", i1,\ni2, s\"O3\", i80, i0, i8, s\"WO\", i4,\ni3, s\"O7\", i80, i0, "
      "i8, s\"WO\", i7,\n");
  CMemoryBlock* b = f.B("O0");
  EXPECT_EQ(b->GetKind(), 2);
  EXPECT_EQ(b->GetLength(), 8);
  f.device.Lock();
  b->SetByte(0, 0xAA);
  b->SetByte(3, 0xBB);
  b->WriteAll();
  EXPECT_EQ(f.bus.Take(), (Log{"W 50: AA 00 00 BB"}));
  b->WriteAll();  // nothing modified: nothing sent
  EXPECT_TRUE(f.bus.log.empty());
}

// F covers bits 5..4 of 0x10. Sync(false) reads 0xC3 and writes 0xE3 (2 in those bits); after Set
// 1, Sync(true) writes 0xD3 from the cache without reading.
TEST(MemoryBlock, PartialByteIsReadModifiedWritten) {
  Fixture f("i1, s\"F\", i16, i4, i2, s\"RW\",\n");
  f.bus.ram[0x10] = 0xC3;
  f.device.Lock();
  f.Set("F", 2);
  f.R("F")->Sync(false);
  EXPECT_EQ(f.bus.Take(), (Log{"R 10: n=1", "W 10: E3"}));
  EXPECT_EQ(f.bus.ram[0x10], 0xE3);
  f.Set("F", 1);
  f.R("F")->Sync(true);
  EXPECT_EQ(f.bus.Take(), (Log{"W 10: D3"}));
}

TEST(MemoryBlock, UnlockedPartialWriteReadsOnlyTheStaleRun) {
  Fixture f(std::string(kThreeBytes) + "i4, s\"F\", i17, i4, i2, s\"RW\",\n");
  // 0x0F with 3 in bits 5..4 gives 0x3F. Only 0x11, where F covers part of a byte, is read before
  // the writes.
  f.bus.ram[0x11] = 0x0F;
  f.device.Lock();
  f.R("A")->SetCachedValue(0x11);
  f.R("F")->SetCachedValue(3);
  f.device.Unlock();
  // List order: F (0x11), C, B (0x11), A; each range is written while the block still
  // holds pending bytes, whether or not the range itself is pending.
  EXPECT_EQ(f.bus.Take(), (Log{"R 11: n=1", "W 11: 3F", "W 12: 00", "W 11: 3F", "W 10: 11"}));
}

// ReadModifyWrite reads only byte 0x11, then writes the bytes of A and B as one run; C, with
// nothing pending, is left out.
TEST(MemoryBlock, FlushReadsOnlyRunsWithStaleBits) {
  Fixture f(std::string(kThreeBytes) + "i4, s\"F\", i17, i4, i2, s\"RW\",\n");
  f.bus.ram[0x11] = 0x0F;
  f.device.Lock();
  f.R("A")->SetCachedValue(0x11);
  f.R("F")->SetCachedValue(3);
  f.B("A")->ReadModifyWrite();
  EXPECT_EQ(f.bus.Take(), (Log{"R 11: n=1", "W 10: 11 3F"}));
}

// Width 0 makes a kind 7 command block that transfers just its subaddress, for a write and for a
// read of the read-only RD alike. Adjacent commands still get separate blocks.
TEST(MemoryBlock, CommandRegisterSendsItsSubaddressAlone) {
  Fixture f("i1, s\"GO\", i112, i0, i0, s\"RW\",\ni2, s\"RD\", i113, i0, i0, s\"RO\",\n");
  EXPECT_EQ(f.B("GO")->GetKind(), 7);
  EXPECT_NE(f.B("GO"), f.B("RD"));
  f.Set("GO", 0);
  EXPECT_EQ(f.bus.Take(), (Log{"W 70:"}));
  f.Get("RD");
  EXPECT_EQ(f.bus.Take(), (Log{"W 71:"}));
}

TEST(MemoryBlock, ConsecutiveCommandCellsEachGetABlock) {
  Fixture f("i1, s\"C0\", i112, i0, i0, s\"WO\",\ni2, s\"C1\", i113, i0, i0, s\"WO\",\n");
  EXPECT_NE(f.B("C0"), f.B("C1"));
  EXPECT_TRUE(f.device.HasIdTable());
  f.Set("C1", 0);
  EXPECT_EQ(f.bus.Take(), (Log{"W 71:"}));
}

// Each register with subaddress text gets its own block, and the text bytes A0 02 replace the
// numeric subaddress on the bus.
TEST(MemoryBlock, ExplicitSubaddressRegistersEachGetABlock) {
  Fixture f(
      "i1, s\"X0\", i16, i0, i8, s\"WO\", i0, i0, i-1, i-1, s\"0xA0 0x01\",\n"
      "i2, s\"X1\", i17, i0, i8, s\"WO\", i0, i0, i-1, i-1, s\"0xA0 0x02\",\n");
  EXPECT_NE(f.B("X0"), f.B("X1"));
  EXPECT_TRUE(f.device.HasIdTable());
  f.Set("X1", 0x42);
  EXPECT_EQ(f.bus.Take(), (Log{"W A0 02: 42"}));
}

// A write-only register ignores a plain read mark, so nothing is read; the forced mark lets
// ReadAllMarked fetch 0x77.
TEST(MemoryBlock, MarkingWriteOnlyForReadingNeedsForce) {
  Fixture f("i1, s\"W\", i16, i0, i8, s\"WO\",\n");
  f.R("W")->MarkForReading();
  EXPECT_FALSE(f.B("W")->IsModified());
  f.R("W")->ReadMarked();
  EXPECT_TRUE(f.bus.log.empty());
  f.bus.ram[0x10] = 0x77;
  f.R("W")->MarkForReadingForced();
  f.R("W")->ReadAllMarked();
  EXPECT_EQ(f.bus.Take(), (Log{"R 10: n=1"}));
  EXPECT_EQ(f.R("W")->GetCachedValue(), 0x77);
}

// While locked, no call here reaches the bus, and the value that was set stays in the cache.
TEST(MemoryBlock, LockedDeviceNeitherReadsNorWrites) {
  Fixture f(kThreeBytes);
  f.device.Lock();
  f.Set("A", 1);
  f.R("A")->MarkForReading();
  f.R("A")->ReadMarked();
  f.R("A")->ReadAllMarked();
  EXPECT_TRUE(f.bus.log.empty());
  EXPECT_EQ(f.R("A")->GetCachedValue(), 1);
}

// A failing bus sets the device's failure flag yet still clears the marks. A bus source that
// returns null counts as a failure too, while the cache keeps the new value.
TEST(MemoryBlock, TransferFailuresAndMissingBusAreNoted) {
  Fixture f(kThreeBytes);
  f.bus.fail = true;
  f.Set("A", 1);
  EXPECT_TRUE(f.device.TransferFailed());
  EXPECT_FALSE(f.B("A")->IsModified());  // marks clear all the same
  f.device.ClearTransferFailure();
  f.bus.fail = false;
  f.Set("A", 2);
  EXPECT_FALSE(f.device.TransferFailed());
  f.device.SetBusSource([]() -> RegisterBus* { return nullptr; });
  f.Set("A", 3);
  EXPECT_TRUE(f.device.TransferFailed());
  EXPECT_EQ(f.R("A")->GetCachedValue(), 3);
}

// A read-only block carries no pending marks, so cached values stick but FlushBlocks sends
// nothing.
TEST(MemoryBlock, ReadOnlyBlockTakesNoWriteMarks) {
  Fixture f("i1, s\"R\", i16, i0, i8, s\"RO\",\ni2, s\"N\", i17, i2, i3, s\"RO\",\n");
  CMemoryBlock* b = f.B("R");
  EXPECT_TRUE(b->PendingMarks().empty());
  f.R("R")->SetCachedValue(5);
  f.R("N")->SetCachedValue(5);
  EXPECT_EQ(f.R("R")->GetCachedValue(), 5);
  EXPECT_EQ(f.R("N")->GetCachedValue(), 5);
  f.device.FlushBlocks();
  EXPECT_TRUE(f.bus.log.empty());
}

// With length 2, index 2, a field at bit 7 of width 2, and bit position 8 all fall outside and
// change nothing. MarkStale(1, 100) stops at the last byte and marks byte 1 only. The test expects
// a pending mark at index 5 to still report IsModified.
TEST(MemoryBlock, OutOfRangeIndexesAreIgnored) {
  CMemoryBlock b(4, 1, 0);
  b.SetLength(2);
  b.AllocateBuffers();
  b.SetByte(2, 1);
  b.SetBits(0, 7, 2, 3);
  b.SetBits(0, 8, 0, 3);
  EXPECT_EQ(b.GetByte(2), 0);
  EXPECT_EQ(b.GetBits(0, 7, 2), 0u);
  EXPECT_EQ(b.GetByte(0), 0);
  b.MarkStale(1, 100);
  EXPECT_EQ(b.StaleMarks(), (std::vector<uint8_t>{0, 0xFF}));
  b.MarkPending(5, 1);
  EXPECT_TRUE(b.IsModified());
}

// Leading and repeated spaces are skipped, hex and decimal both parse, and 300 keeps its low byte
// 0x2C. A prefix built from text does not count as numeric.
TEST(MemoryBlock, SubaddressTextTakesHexAndDecimal) {
  CMemoryBlock b(2, 2, 0);
  b.SetSubaddressText("  0x12   300 7 0x1");
  EXPECT_EQ(b.GetPrefix(), (std::vector<uint8_t>{0x12, 300 & 0xFF, 7, 1}));
  EXPECT_FALSE(b.HasNumericPrefix());
}

}  // namespace orvik::regaccess
