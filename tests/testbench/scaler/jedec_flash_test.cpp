// Every flash family behind the scaler, driven through the ISP slave's direct channel:
// identification, chip erase with data polling, byte program, NOR physics and faults.
#include "jedec_flash.h"

#include <gtest/gtest.h>

#include "scaler_bench.h"

namespace orvik::bench::test {
namespace {

// The chip address 0x4B and the scaler model are fixed; extra is appended as is, so it must end in
// a newline, as the callers' settings do.
std::string Config(const std::string& flash, const std::string& extra = "") {
  return "[Chip 0x4B]\nModel=scaler\nFlash=" + flash + "\n" + extra;
}

struct FamilyCase {
  const char* name;
  int type;  // the addressing type the identification finds
};

class EveryFamily : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(EveryFamily, IsIdentifiedErasedAndProgrammedInItsCommandForm) {
  ScalerBench b(Config(GetParam().name, "ChipEraseUs=3000\n"));
  const JedecFlashFamily& family = b.ScalerAt().Flash().Family();
  ASSERT_TRUE(b.EnterIsp());
  b.BeginFlashAccess();
  EXPECT_EQ(b.Identify(), GetParam().type);
  // Only families whose lonelyResetOnly flag is set are expected to still be in autoselect here;
  // the erase that follows must take them out as well.
  EXPECT_EQ(b.ScalerAt().Flash().InAutoselect(), family.lonelyResetOnly)
      << "the identification's exit sequence leaves product-ID mode";

  // Erase: busy for 3 ms of bus time, every read in between shows DQ7 = 0.
  const unsigned reads = b.ChipErase(GetParam().type);
  EXPECT_FALSE(b.ScalerAt().Flash().InAutoselect());
  // More than two polls shows the erase really was busy, and fewer than 200 shows it ended well
  // within ChipErase's limit.
  EXPECT_GT(reads, 2u);
  EXPECT_LT(reads, 200u);
  // The last byte of chips up to 256 KB, e.g. 0x1FFFF for a 128 KB part, and 0x3FFFF for larger
  // ones.
  const uint32_t top = family.bytes > 0x40000 ? 0x3FFFF : family.bytes - 1;
  // The modulo keeps 0x123 inside the chip whatever its size.
  ASSERT_TRUE(b.ProgramByte(GetParam().type, 0x00123 % family.bytes, 0x5A));
  ASSERT_TRUE(b.ProgramByte(GetParam().type, top, 0xA5));
  EXPECT_EQ(b.DirectRead(0x00123 % family.bytes), 0x5A);
  EXPECT_EQ(b.Flash(top, 1), std::vector<uint8_t>{0xA5});
  // NOR: a second program can only clear bits.
  EXPECT_FALSE(b.ProgramByte(GetParam().type, top, 0x5A));
  // 0xA5 AND 0x5A is 0x00, so the cell reads 0x00 and ProgramByte's final compare with 0x5A fails.
  EXPECT_EQ(b.DirectRead(top), 0x00);
  b.LeaveIsp();
}

INSTANTIATE_TEST_SUITE_P(Families, EveryFamily,
                         ::testing::Values(FamilyCase{"AT49BV002AN", 1}, FamilyCase{"AT49BV002ANT", 1},
                                           FamilyCase{"AT49LV002N", 2}, FamilyCase{"AT49LV002NT", 2},
                                           FamilyCase{"AT49-C1", 1}, FamilyCase{"AT49-C3", 1},
                                           FamilyCase{"AT49BV512", 2}, FamilyCase{"SST39VF010", 2},
                                           FamilyCase{"SST39VF020", 2}, FamilyCase{"AM29LV010B", 1},
                                           FamilyCase{"MX29LV040C", 1}, FamilyCase{"M29W040B", 1},
                                           FamilyCase{"AM29LV200BT", 3}, FamilyCase{"S29AL008D", 3}),
                         [](const auto& info) {
                           // Test names may not contain '-', so e.g. AT49-C1 becomes AT49_C1.
                           std::string n = info.param.name;
                           for (char& c : n) c = c == '-' ? '_' : c;
                           return n;
                         });

TEST(JedecFlash, EveryFamilyOfTheTableIsTested) {
  // Fails as soon as a family is added to the table without a case in the list above.
  EXPECT_EQ(JedecFlashFamilies().size(), 14u);
}

TEST(JedecFlash, AddressesWrapAtTheChipSize) {
  ScalerBench b(Config("SST39VF010"));  // 128 KB: A17 is not connected
  ASSERT_TRUE(b.EnterIsp());
  b.BeginFlashAccess();
  // 0x20010 modulo 0x20000 is 0x10, so the program lands at 0x10.
  ASSERT_TRUE(b.ProgramByte(2, 0x20010, 0x12));
  EXPECT_EQ(b.Flash(0x10, 1), std::vector<uint8_t>{0x12});
  EXPECT_EQ(b.DirectRead(0x00010), 0x12);
}

TEST(JedecFlash, DataPollingShowsComplementedDq7AndTogglingDq6WhileBusy) {
  JedecFlashSettings s;
  s.family = JedecFlashFamilyByName("AM29LV010B");
  s.programNs = 10000;
  JedecFlash f(s);
  f.Write(0x555, 0xAA, 0);
  f.Write(0x2AA, 0x55, 0);
  f.Write(0x555, 0xA0, 0);
  // The program starts at time 100; with programNs 10000 it stays busy until 10100, the first time
  // the reads below see array data.
  f.Write(0x100, 0x0F, 100);
  const uint8_t first = f.Read(0x100, 200), second = f.Read(0x100, 300);
  EXPECT_EQ(first & 0x80, 0x80) << "DQ7 is the complement of bit 7 of 0x0F";
  EXPECT_NE(first & 0x40, second & 0x40) << "DQ6 toggles on every read";
  f.Write(0x100, 0x00, 400);  // ignored while busy
  EXPECT_EQ(f.Read(0x100, 10100), 0x0F);
  EXPECT_EQ(f.Read(0x100, 10200), 0x0F) << "ready: array data, no toggling";
}

TEST(JedecFlash, SectorEraseClearsOnlyItsSector) {
  JedecFlashSettings s;
  s.family = JedecFlashFamilyByName("AM29LV200BT");  // top boot: 64K x3, 32K, 8K, 8K, 16K
  s.sectorEraseNs = 0;
  JedecFlash f(s);
  const uint8_t zero = 0;
  // Zeros go straight into the cells at both edges of the 32 KB sector 0x30000..0x37FFF and into
  // the byte just outside each edge.
  for (uint32_t a : {0x2FFFFu, 0x30000u, 0x37FFFu, 0x38000u}) f.Cells().Store(a, &zero, 1);
  // A six-cycle sector erase in the 0xAAA/0x555 form; the final 0x30 goes to 0x31234, inside that
  // 32 KB sector, and sectorEraseNs 0 makes it finish at once.
  for (auto [a, d] : std::vector<std::pair<uint32_t, uint8_t>>{
           {0xAAA, 0xAA}, {0x555, 0x55}, {0xAAA, 0x80}, {0xAAA, 0xAA}, {0x555, 0x55}, {0x31234, 0x30}}) {
    f.Write(a, d, 0);
  }
  EXPECT_EQ(f.Peek(0x2FFFF), 0x00);
  EXPECT_EQ(f.Peek(0x30000), 0xFF);
  EXPECT_EQ(f.Peek(0x37FFF), 0xFF);
  EXPECT_EQ(f.Peek(0x38000), 0x00);
}

TEST(JedecFlash, ResetCycleLeavesAutoselectFromAnyAddress) {
  JedecFlashSettings s;
  s.family = JedecFlashFamilyByName("AM29LV200BT");
  JedecFlash f(s);
  f.Write(0xAAA, 0xAA, 0);
  f.Write(0x555, 0x55, 0);
  f.Write(0xAAA, 0x90, 0);
  // In autoselect, reads at 0 and 2 return the identification bytes instead of array data.
  EXPECT_EQ(f.Read(0, 0), 0x01);
  EXPECT_EQ(f.Read(2, 0), 0x3B);
  // The identification's exit sequence for this form uses 0x555/0x2AA: only the 0xF0 counts.
  f.Write(0x555, 0xAA, 0);
  f.Write(0x2AA, 0x55, 0);
  f.Write(0x555, 0xF0, 0);
  EXPECT_FALSE(f.InAutoselect());
  EXPECT_EQ(f.Read(0, 0), 0xFF);
}

TEST(JedecFlashFaults, WrongIdMakesTheChipUnknown) {
  ScalerBench b(Config("MX29LV040C", "WrongId=0x37\n"));
  ASSERT_TRUE(b.EnterIsp());
  b.BeginFlashAccess();
  // The configured wrong ID matches none of Identify's checks, so it reports 0.
  EXPECT_EQ(b.Identify(), 0);
}

TEST(JedecFlashFaults, EraseThatNeverEndsKeepsDq7Low) {
  ScalerBench b(Config("SST39VF020", "EraseNeverEnds=1\n"));
  ASSERT_TRUE(b.EnterIsp());
  b.BeginFlashAccess();
  // None of the 3000 polls reads 0xFF, so ChipErase returns 0 and DQ7 still reads 0.
  EXPECT_EQ(b.ChipErase(2, 3000), 0u);
  EXPECT_EQ(b.DirectRead(0) & 0x80, 0);
}

TEST(JedecFlashFaults, StuckBitSurvivesEraseAndProgram) {
  // Bit 0x01 of the byte at 0x40 is held at 0: erase leaves 0xFE, and 0xFF can never read back.
  ScalerBench b(Config("SST39VF020", "Stuck=flash:0x40:0x01:0\n"));
  ASSERT_TRUE(b.EnterIsp());
  b.BeginFlashAccess();
  b.ChipErase(2);
  EXPECT_EQ(b.DirectRead(0x40), 0xFE);
  EXPECT_FALSE(b.ProgramByte(2, 0x40, 0xFF));
}

TEST(JedecFlashFaults, SlowByteNeedsSeveralProgramPulses) {
  // The byte at 0x10 needs three program pulses: the first two ProgramByte calls fail their
  // read-back and the third succeeds.
  ScalerBench b(Config("SST39VF020", "SlowBytes=0x10:3\n"));
  ASSERT_TRUE(b.EnterIsp());
  b.BeginFlashAccess();
  EXPECT_FALSE(b.ProgramByte(2, 0x10, 0x00));
  EXPECT_FALSE(b.ProgramByte(2, 0x10, 0x00));
  EXPECT_TRUE(b.ProgramByte(2, 0x10, 0x00));
  EXPECT_TRUE(b.ProgramByte(2, 0x11, 0x00)) << "its neighbour programs at once";
}

}  // namespace
}  // namespace orvik::bench::test
