// Persistency files of real registers through the exports, against the register RAM chip.
#include "ole_text_reader.h"
#include "register_bus_fixture.h"

using RegisterPersistency = RegisterBusTest;

namespace {
// Reads one entry through the Windows profile API. The text "<missing>" marks an absent key, and
// values are cut to 255 characters.
std::string Entry(const std::string& file, const char* section, const char* key) {
  char buffer[256] = "";
  GetPrivateProfileStringA(section, key, "<missing>", buffer, sizeof buffer, file.c_str());
  return buffer;
}
}  // namespace

// While the device is locked, set values stay in the cache and the log stays empty. Saving writes
// them as bNN hex bytes, low byte first. After a reload they come back without becoming pending
// writes.
TEST_F(RegisterPersistency, SaveReloadLoadRoundTripWithoutBusTraffic) {
  Init();
  LockDevice(regs_);
  ASSERT_EQ(SetLongValue(Reg("WORD"), 0x1234), 0);
  ASSERT_EQ(SetLongValue(Reg("NIB"), -2), 0);
  ASSERT_EQ(SetLongValue(Reg("BE16"), 0xBEEF), 0);
  ASSERT_EQ(SetLongValue(Reg("CFG"), 9), 0);
  ASSERT_EQ(SetLongValue(Reg("STAT"), 0x5A), 0);
  SaveToPersistencyFile(regs_);
  EXPECT_EQ(TakeLog(), "") << "saving takes the cached values";
  const std::string file = Path("REGS.val");
  // WORD is composed of LOW and HIGH, so its 0x1234 is saved as their bytes 34 and 12.
  EXPECT_EQ(Entry(file, "TestChip", "LOW"), "b01 34,");
  EXPECT_EQ(Entry(file, "TestChip", "HIGH"), "b01 12,");
  EXPECT_EQ(Entry(file, "TestChip", "NIB"), "b01 FE,") << "the value -2, not the cache byte";
  EXPECT_EQ(Entry(file, "TestChip", "BE16"), "b02 EF BE,");
  EXPECT_EQ(Entry(file, "TestChip", "STAT"), "b01 5A,");
  EXPECT_EQ(Entry(file, "TestChip", "CFG"), "<missing>") << "class RT1 is not persistent";
  EXPECT_EQ(Entry(file, "TestChip", "WORD"), "<missing>") << "composites are not persistent";

  ASSERT_EQ(ReloadDatabase(), 0);
  // ReloadDatabase made the old device handle stale, so a fresh one is fetched.
  regs_ = Handle("REGS");
  LoadFromPersistencyFile(regs_);
  LockDevice(regs_);  // reads answered from the cache
  int v = 0;
  EXPECT_EQ(GetLongValue(Reg("WORD"), &v), 0);
  EXPECT_EQ(v, 0x1234);
  EXPECT_EQ(GetLongValue(Reg("NIB"), &v), 0);
  EXPECT_EQ(v, -2);
  EXPECT_EQ(GetLongValue(Reg("BE16"), &v), 0);
  EXPECT_EQ(v, 0xBEEF);
  EXPECT_EQ(GetLongValue(Reg("STAT"), &v), 0);
  EXPECT_EQ(v, 0x5A) << "a read-only register takes a loaded value without a write mark";
  EXPECT_EQ(UnlockDeviceEx(regs_), 0);
  EXPECT_EQ(TakeLog(), "") << "loaded values are not pending for the bus";
  EXPECT_TRUE(boxes_.Seen().empty());
}

// Each entry goes to the chip as a frame of subaddress then bytes. LE16's 34 12 becomes w=503412,
// and R10 gets 0x11 at 0x10. R11 at 0x11 is not in the file and keeps the chip's fill 0x00. The
// device ends unlocked, and an unknown name gives 1.
TEST_F(RegisterPersistency, LoadPersistencyValuesExWritesEverythingToTheChip) {
  WriteDbFile(
      "REGS.val",
      "[TestChip]\r\nR10=b01 11, \r\nR12=b01 33, \r\nLE16=b02 34 12, \r\nMODE=b05 01 02 03 04 05, \r\n");
  Init();
  EXPECT_EQ(LoadPersistencyValuesEx("REGS"), 0);
  std::string log = TakeLog();
  EXPECT_NE(log.find("W 80 w=503412 r= ok"), std::string::npos) << log;
  EXPECT_NE(log.find("W 80 w=1233 r= ok"), std::string::npos) << log;
  EXPECT_NE(log.find("W 80 w=1011 r= ok"), std::string::npos) << log;
  EXPECT_NE(log.find("W 80 w=F000 r= ok"), std::string::npos) << "a five-byte entry is skipped: " << log;
  EXPECT_EQ(Chip(0x10, 3), (std::vector<uint8_t>{0x11, 0x00, 0x33}));
  EXPECT_EQ(IsLocked(regs_), 0);
  EXPECT_EQ(LoadPersistencyValues("GHOST"), 1);
}

// VBSaveToFile uses a section named after the device. VBDefaultToFile writes only registers that
// have a default, such as R10 with 17 = "b01 11,", leaving out class RT1.
TEST_F(RegisterPersistency, FilesAndSectionsByName) {
  Init();
  ASSERT_EQ(SetLongValue(Reg("R11"), 0x42), 0);
  const std::string other = Path("other.ini");
  EXPECT_EQ(VBSaveToFile("REGS", other.c_str()), 0);
  EXPECT_EQ(Entry(other, "REGS", "R11"), "b01 42,");
  EXPECT_EQ(VBDefaultToFile("REGS", other.c_str(), "Defaults"), 0);
  EXPECT_EQ(Entry(other, "Defaults", "R10"), "b01 11,");
  EXPECT_EQ(Entry(other, "Defaults", "MODE"), "b01 01,");
  EXPECT_EQ(Entry(other, "Defaults", "CFG"), "<missing>") << "RT1";
  EXPECT_EQ(Entry(other, "Defaults", "R11"), "<missing>") << "no HDF";

  // A hand-written entry with a trailing blank still loads, and R11 reads back 0x99 from the cache
  // while locked.
  WritePrivateProfileStringA("REGS", "R11", "b01 99, ", other.c_str());
  EXPECT_EQ(VBLoadFromFile("REGS", other.c_str()), 0);
  LockDevice(regs_);
  int v = 0;
  EXPECT_EQ(GetLongValue(Reg("R11"), &v), 0);
  EXPECT_EQ(v, 0x99);
  EXPECT_EQ(VBLoadFromFile("GHOST", other.c_str()), 4);
  EXPECT_EQ(TakeOle(VBGetDeviceVersion("REGS")), "REGS 1.4");
  EXPECT_EQ(TakeOle(VBGetDeviceVersion("NOBUS")), "REGS 1.4");
  VBSetDebugLevel("REGS", 3);
  // SavePersistencyValues writes the cached 0x99 into REGS.val under TestChip, the same section
  // the save in the first test used.
  SavePersistencyValues("REGS");
  EXPECT_EQ(Entry(Path("REGS.val"), "TestChip", "R11"), "b01 99,");
  EXPECT_EQ(VBLoadFromPersistencyFile("REGS"), 0);
}
