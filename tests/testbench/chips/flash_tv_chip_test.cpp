// The flash-family chip driven through its messages over the simulated bus.
#include "flash_tv_chip.h"

#include <gtest/gtest.h>

#include "i2c_bus.h"
#include "text_misr.h"

namespace orvik::bench::test {
namespace {

constexpr uint8_t kEntry = kDefaultFlashEntryCode;
constexpr uint8_t kAddress = 41;

// The bus owns the chip; chip is a raw pointer to it for bench-side inspection, and Build
// reassigns it whenever the chip is replaced.
struct FlashChipOnBus : ::testing::Test {
  I2cBus bus;
  FlashTvChip* chip = nullptr;

  void Build(const FlashChipSettings& settings) {
    bus.RemoveAll();
    auto c = std::make_unique<FlashTvChip>(settings);
    chip = c.get();
    bus.Attach(kAddress, std::move(c));
  }
  void SetUp() override { Build(FlashChipSettings{}); }

  TransferResult Send(std::vector<uint8_t> bytes) {
    TransferRequest r;
    r.address = kAddress;
    r.write = std::move(bytes);
    return bus.Transfer(r);
  }
  TransferResult Read(size_t n) {
    TransferRequest r;
    r.kind = TransferKind::kRead;
    r.address = kAddress;
    r.readLength = n;
    return bus.Transfer(r);
  }
  // Packs the first and last line numbers as two big-endian 16-bit fields; only the low 16 bits
  // are sent, e.g. 0x41FF becomes 0x41, 0xFF.
  static std::vector<uint8_t> Lines(uint32_t first, uint32_t last) {
    return {static_cast<uint8_t>(first >> 8), static_cast<uint8_t>(first), static_cast<uint8_t>(last >> 8),
            static_cast<uint8_t>(last)};
  }
  // Verify request with a mode byte, then the 16-byte read.
  std::vector<uint8_t> Misr(uint8_t mode, uint32_t first, uint32_t last) {
    std::vector<uint8_t> m{mode};
    for (uint8_t b : Lines(first, last)) m.push_back(b);
    EXPECT_TRUE(Send(m).Ok());
    // The 16-byte read is its own transfer after the write's stop, so the chip must keep the
    // signature between transfers.
    const TransferResult r = Read(16);
    EXPECT_TRUE(r.Ok());
    return r.read;
  }
  std::vector<uint8_t> Page(uint8_t mode, uint32_t line, uint8_t fill) {
    std::vector<uint8_t> m{mode, static_cast<uint8_t>(line >> 8), static_cast<uint8_t>(line)};
    // Mode byte plus two line bytes plus 256 data bytes gives 259; resize pads the data with fill.
    m.resize(259, fill);
    return m;
  }
  void Enter() { ASSERT_TRUE(Send({kEntry}).Ok()); }
  static std::vector<uint8_t> AsVector(const std::array<uint8_t, 16>& a) { return {a.begin(), a.end()}; }
  static std::vector<uint8_t> ErasedSignature(uint32_t lineCount) {
    // The signature of lineCount erased lines of 0xFF each; size_t{} widens before the multiply by
    // 16.
    return AsVector(TextMisr(std::vector<uint8_t>(size_t{lineCount} * 16, 0xFF)));
  }
  void Scribble(const std::string& area) {
    // Zeroes the area so a later erase visibly changes the signature; the length is the large
    // array's size whichever area is named.
    std::vector<uint8_t> junk(chip->Large().Size(), 0x00);
    chip->WriteMemory(area, 0, junk.data(), junk.size());
  }
};

TEST_F(FlashChipOnBus, RefusesMessagesBeforeIspEntry) {
  EXPECT_EQ(Send({0x44, 0x00}).outcome, Outcome::kNackData);         // erase before entry
  EXPECT_EQ(Send(Page(0x80, 0, 0x00)).outcome, Outcome::kNackData);  // page write before entry
  // Log entry 1 is the page write; index 0 means it was refused at its first byte, the mode byte.
  EXPECT_EQ(bus.Log().At(1).index, 0u);
  // Outside ISP mode the chip does not acknowledge its address for a read, so no signature can be
  // fetched.
  EXPECT_EQ(Read(16).outcome, Outcome::kNackAddress);
  EXPECT_EQ(Send({kEntry, 0x00}).outcome, Outcome::kNackData);  // entry code must stand alone
  // Entry 3 is the entry code followed by 0x00, refused at byte index 1: the code must arrive
  // alone.
  EXPECT_EQ(bus.Log().At(3).index, 1u);
  EXPECT_EQ(Send({static_cast<uint8_t>(kEntry ^ 1)}).outcome, Outcome::kNackData);
  EXPECT_FALSE(chip->InIsp());
  // None of the refused messages touched the large flash, which still reads erased.
  EXPECT_EQ(chip->Large().At(0), 0xFF);
  Enter();
  EXPECT_TRUE(chip->InIsp());
}

TEST_F(FlashChipOnBus, EntryCodeIsASetting) {
  FlashChipSettings s;
  s.entryCode = 0x3C;
  Build(s);
  // Once the entry code is changed, the default code is an ordinary unknown byte and is refused.
  EXPECT_EQ(Send({kEntry}).outcome, Outcome::kNackData);
  EXPECT_TRUE(Send({0x3C}).Ok());
  EXPECT_TRUE(chip->InIsp());
}

// Erase then MISR gives the erased signature, for every section of every variant.
struct SectionCase {
  // erase holds (command, sector) pairs; first and last are the inclusive line range that
  // verifyMode signs.
  FlashVariant variant;
  const char* section;
  std::vector<uint8_t> erase;  // the erase message(s), one per sector
  uint8_t verifyMode;
  uint32_t first, last;
};

const std::vector<SectionCase>& SectionCases() {
  static const std::vector<SectionCase> kCases = {
      {FlashVariant::kN1, "Program", {0x44, 0, 0x44, 1, 0x44, 2, 0x44, 3}, 0xC0, 0x0000, 0x1FFF},
      {FlashVariant::kN1, "Packet26", {0x42, 5}, 0xC2, 0x2100, 0x21FF},
      {FlashVariant::kN1, "Test", {0x41, 4}, 0xC1, 0x2000, 0x20FF},
      {FlashVariant::kN1, "Character", {0x53, 0}, 0xD3, 0x0000, 0x07FF},
      {FlashVariant::kN2_128K, "Program", {0x44, 0, 0x44, 1, 0x44, 2, 0x44, 3}, 0xC0, 0x0000, 0x1FFF},
      {FlashVariant::kN2_128K, "Packet26", {0x42, 9}, 0xC2, 0x4100, 0x41FF},
      {FlashVariant::kN2_128K, "Test", {0x41, 8}, 0xC1, 0x4000, 0x40FF},
      {FlashVariant::kN2_256K,
       "Program",
       {0x44, 0, 0x44, 1, 0x44, 2, 0x44, 3, 0x44, 4, 0x44, 5, 0x44, 6, 0x44, 7},
       0xC0,
       0x0000,
       0x3FFF},
      {FlashVariant::kN2_256K, "Packet26", {0x42, 9}, 0xC2, 0x4100, 0x41FF},
      {FlashVariant::kN2_256K, "Character", {0x53, 0}, 0xD3, 0x0000, 0x07FF},
  };
  return kCases;
}

TEST_F(FlashChipOnBus, EraseThenMisrGivesTheErasedSignature) {
  for (const SectionCase& c : SectionCases()) {
    SCOPED_TRACE(std::string(LayoutOfVariant(c.variant).name) + " " + c.section);
    FlashChipSettings s;
    s.variant = c.variant;
    Build(s);
    // Both areas are zeroed first so that the pre-erase signature differs from the erased one.
    Scribble("large");
    Scribble("char");
    Enter();
    // The range is inclusive, so N1 Packet26 0x2100..0x21FF gives 0x100 lines.
    const std::vector<uint8_t> erased = ErasedSignature(c.last - c.first + 1);
    EXPECT_NE(Misr(c.verifyMode, c.first, c.last), erased);
    // Each erase message is one pair from c.erase, sent in order.
    for (size_t i = 0; i < c.erase.size(); i += 2) {
      ASSERT_TRUE(Send({c.erase[i], c.erase[i + 1]}).Ok());
    }
    EXPECT_EQ(Misr(c.verifyMode, c.first, c.last), erased);
    // On failure the last reject text is printed to show why the chip refused.
    EXPECT_EQ(chip->Rejected(), 0u) << chip->LastReject();
  }
}

TEST_F(FlashChipOnBus, WholeLargeFlashEraseLeavesCharacterFlash) {
  Scribble("large");
  Scribble("char");
  Enter();
  ASSERT_TRUE(Send({0x45, 0, 9}).Ok());
  EXPECT_EQ(Misr(0xC0, 0x0000, 0x41FF), ErasedSignature(0x4200));
  // The character flash keeps the zeros Scribble wrote.
  EXPECT_EQ(chip->Character().At(0), 0x00);
}

TEST_F(FlashChipOnBus, N2_128KHasNoSectorsFourToSeven) {
  FlashChipSettings s;
  s.variant = FlashVariant::kN2_128K;
  Build(s);
  Scribble("large");
  Enter();
  ASSERT_TRUE(Send({0x45, 0, 9}).Ok());  // absent sectors in a range are skipped
  EXPECT_EQ(chip->Rejected(), 0u);
  // The range erase still reached sector 9 (Packet26) even though sectors 4 to 7 are absent.
  EXPECT_EQ(Misr(0xC2, 0x4100, 0x41FF), ErasedSignature(0x100));
  ASSERT_TRUE(Send({0x44, 4}).Ok());  // alone it is refused at the stop
  EXPECT_EQ(chip->Rejected(), 1u);
  EXPECT_TRUE(Send({0xC0, 0x20, 0x00, 0x20, 0xFF}).Ok());  // lines that do not exist
  EXPECT_EQ(Read(16).outcome, Outcome::kNackAddress);
}

TEST_F(FlashChipOnBus, PageWrittenTwiceWithoutEraseAnds) {
  Enter();
  ASSERT_TRUE(Send(Page(0x80, 0x0010, 0xF0)).Ok());
  // Programming only clears bits: 0xF0 & 0x3C = 0x30.
  ASSERT_TRUE(Send(Page(0x80, 0x0010, 0x3C)).Ok());
  uint8_t cells[258] = {};
  chip->ReadMemory("large", 0x0100 - 1, cells, sizeof cells);
  EXPECT_EQ(cells[0], 0xFF);
  EXPECT_EQ(cells[1], 0x30);
  EXPECT_EQ(cells[256], 0x30);
  EXPECT_EQ(cells[257], 0xFF);
  std::vector<uint8_t> expected(0x20 * 16, 0xFF);
  std::fill(expected.begin() + 0x100, expected.begin() + 0x200, 0x30);
  EXPECT_EQ(Misr(0xC0, 0x0000, 0x001F), AsVector(TextMisr(expected)));
}

TEST_F(FlashChipOnBus, ModeByteBitFourSelectsCharacterFlash) {
  Enter();
  ASSERT_TRUE(Send(Page(0x93, 0x0020, 0x5A)).Ok());
  EXPECT_EQ(chip->Character().At(0x200), 0x5A);
  EXPECT_EQ(chip->Large().At(0x200), 0xFF);
  // Erasing character sector 0 restores that cell to 0xFF.
  ASSERT_TRUE(Send({0x53, 0}).Ok());
  EXPECT_EQ(chip->Character().At(0x200), 0xFF);
}

TEST_F(FlashChipOnBus, MisrIsSentLeastSignificantByteFirst) {
  Enter();
  std::vector<uint8_t> m = Page(0x80, 0, 0x00);
  // m[3] is the first data byte, since the page message starts with three header bytes.
  m[3] = 0x01;  // line 0, byte 0, bit 0
  ASSERT_TRUE(Send(m).Ok());
  std::vector<uint8_t> expected(16, 0);
  expected[0] = 0x01;
  // A one-line signature is the line itself, so input bit 0 shows as bit 0 of the first byte sent.
  EXPECT_EQ(Misr(0xC0, 0, 0), expected);
  m = Page(0x80, 0x10, 0x00);
  m[3 + 15] = 0x80;  // line 0x10, byte 15, bit 7
  ASSERT_TRUE(Send(m).Ok());
  expected = std::vector<uint8_t>(16, 0);
  expected[15] = 0x80;
  EXPECT_EQ(Misr(0xC0, 0x10, 0x10), expected);
}

TEST_F(FlashChipOnBus, ModeByteZeroFormsEraseAndVerifyTheLargeFlash) {
  Scribble("large");
  Enter();
  // A lone byte with a zero mode part is taken as a sector erase, here sector 9.
  ASSERT_TRUE(Send({0x09}).Ok());  // erase sector 9 (Packet26 of N2)
  ASSERT_TRUE(Send(Lines(0x4100, 0x41FF)).Ok());
  const TransferResult r = Read(16);
  EXPECT_EQ(r.read, ErasedSignature(0x100));
  // The signature from the mode-less request must equal the one from the explicit 0xC2 verify of
  // the same lines.
  EXPECT_EQ(Misr(0xC2, 0x4100, 0x41FF), r.read);
}

TEST_F(FlashChipOnBus, MalformedMessagesAreRefused) {
  Enter();
  EXPECT_EQ(Send({0x48, 0}).outcome, Outcome::kNackData);     // bit 3 set
  EXPECT_EQ(Send({0x44, 0, 1}).outcome, Outcome::kNackData);  // sector erase is 2 bytes
  // The three-byte sector erase is refused at its third byte, index 2.
  EXPECT_EQ(bus.Log().At(bus.Log().Size() - 1).index, 2u);
  std::vector<uint8_t> tooLong = Page(0x80, 0, 0);
  tooLong.push_back(0);
  EXPECT_EQ(Send(tooLong).outcome, Outcome::kNackData);
  // The 260th byte, index 259, is the first one past a full page message.
  EXPECT_EQ(bus.Log().At(bus.Log().Size() - 1).index, 259u);
  const uint64_t before = chip->Rejected();
  EXPECT_TRUE(Send(Page(0x80, 0x0008, 0x00)).Ok());  // not 16-aligned: refused at the stop
  EXPECT_EQ(chip->Rejected(), before + 1);
  EXPECT_EQ(chip->Large().At(0x80), 0xFF);
  EXPECT_TRUE(Send({0xC0, 0x00, 0x10, 0x00, 0x0F}).Ok());  // last < first
  EXPECT_EQ(Read(16).outcome, Outcome::kNackAddress);
  EXPECT_TRUE(Send({0x45, 3, 2}).Ok());
  // The page, the reversed verify and the reversed erase range 3..2 make three rejects.
  EXPECT_EQ(chip->Rejected(), before + 3);
}

TEST_F(FlashChipOnBus, BusyWindowRefusesEarlyMessages) {
  FlashChipSettings s;
  s.busyEraseNs = 400000000;  // 400 ms
  s.busyWriteNs = 2000000;
  Build(s);
  Enter();
  ASSERT_TRUE(Send({0x44, 0}).Ok());
  // During the erase busy window the chip does not even acknowledge its address.
  EXPECT_EQ(Send({0x44, 1}).outcome, Outcome::kNackAddress);
  bus.AdvanceIdle(399000000);
  // After 399 ms the 400 ms window still has 1 ms left.
  EXPECT_EQ(Send({0x44, 1}).outcome, Outcome::kNackAddress);
  bus.AdvanceIdle(1000000);
  EXPECT_TRUE(Send(Page(0x80, 0, 0)).Ok());
  // The page write opened its own 2 ms window, so the erase right after it is refused again.
  EXPECT_EQ(Send({0x44, 1}).outcome, Outcome::kNackAddress);
  bus.AdvanceIdle(2000000);
  EXPECT_TRUE(Send({0x44, 1}).Ok());
}

TEST_F(FlashChipOnBus, StuckBitsSurviveEraseAndProgramming) {
  ASSERT_TRUE(chip->ArmStuck("large", 0x20, 0x01, true));
  ASSERT_TRUE(chip->ArmStuck("large", 0x21, 0x80, false));
  Enter();
  // Cell 0x20 has bit 0 stuck high, so programming zeros leaves it at 0x01.
  ASSERT_TRUE(Send(Page(0x80, 0, 0x00)).Ok());
  EXPECT_EQ(chip->Large().At(0x20), 0x01);
  ASSERT_TRUE(Send({0x44, 0}).Ok());
  // Cell 0x21 has bit 7 stuck low, so erasing gives 0x7F instead of 0xFF.
  EXPECT_EQ(chip->Large().At(0x21), 0x7F);
  // An offset equal to the array size is past its end and is refused, as is an unknown area name.
  EXPECT_FALSE(chip->ArmStuck("large", chip->Large().Size(), 1, true));
  EXPECT_FALSE(chip->ArmStuck("eeprom", 0, 1, true));
}

TEST_F(FlashChipOnBus, AnAssignedChipTakesOverTheOthersStateAndThenGoesItsOwnWay) {
  Enter();
  ASSERT_TRUE(Send(Page(0x80, 0x4000, 0x00)).Ok());  // the Test sector of N2_256K
  // The copy starts with different settings, including the N1 variant, so everything checked below
  // must come from the assignment.
  FlashTvChip copy(FlashChipSettings{FlashVariant::kN1, 0x5A, 0, 0, 0});
  copy = *chip;
  EXPECT_TRUE(copy.InIsp());
  EXPECT_EQ(copy.Info(), chip->Info());
  EXPECT_EQ(copy.Large().Size(), chip->Large().Size());
  EXPECT_EQ(copy.Large().At(0x40000), 0x00);
  // the copy knows the N2_256K sectors and the entry code it took over
  const uint64_t now = bus.ClockNs();
  // Drives the copy directly through its start, write and stop hooks, bypassing the bus that holds
  // the original.
  EXPECT_TRUE(copy.OnStart(false, now));
  for (uint8_t b : std::vector<uint8_t>{0x44, 8}) EXPECT_TRUE(copy.OnWrite(b));
  copy.OnStop(now);
  EXPECT_EQ(copy.Rejected(), chip->Rejected());
  EXPECT_EQ(copy.Large().At(0x40000), 0xFF);
  // Erasing sector 8 on the copy left the original's cells as they were.
  EXPECT_EQ(chip->Large().At(0x40000), 0x00);
}

TEST_F(FlashChipOnBus, MisrStaysReadableUntilTheNextMessage) {
  Enter();
  const std::vector<uint8_t> first = Misr(0xC0, 0, 0x0F);
  // A second read without a new message returns the same signature.
  EXPECT_EQ(Read(16).read, first);
  ASSERT_TRUE(Send({kEntry}).Ok());
  // Any later message, even the entry code again, withdraws the signature.
  EXPECT_EQ(Read(16).outcome, Outcome::kNackAddress);
}

TEST_F(FlashChipOnBus, WriteThenReadAfterRepeatedStartGetsTheMisr) {
  Enter();
  TransferRequest r;
  r.kind = TransferKind::kWriteRead;
  r.address = kAddress;
  r.write = {0xC1, 0x40, 0x00, 0x40, 0xFF};
  r.readLength = 16;
  const TransferResult result = bus.Transfer(r);
  ASSERT_TRUE(result.Ok());
  EXPECT_EQ(result.read, ErasedSignature(0x100));
}

}  // namespace
}  // namespace orvik::bench::test
