// Persistency files of a device, over the register model of its register file.
#include <gtest/gtest.h>

#include "api_instance.h"
#include "device.h"
#include "library_fixture.h"

namespace orvik::regaccess {
namespace {

// Four persistent registers (class RT, the default) spanning 3, 1, 5 and 2 cache bytes; the
// list order is the reverse of the file's.  Only Def has a default (HDF) for SaveDefaults.
constexpr const char* kRegisterFile =
    "[DeviceInfo]\r\n"
    "s\"Version\", s\"1.0\",\r\n"
    "[Register]\r\n"
    "i1, s\"Def\", i32, i0, i24, s\"RW HDF LittleEndian\", i0, i66051,\r\n"  // default 0x010203
    "i2, s\"One\", i16, i0, i8, s\"RW\",\r\n"
    "i3, s\"Wide\", i20, i4, i32, s\"RW LittleEndian\",\r\n"
    "i4, s\"Two\", i18, i0, i16, s\"RW LittleEndian\",\r\n";

// SetUp writes a database with SELA and its register file. It then builds the CDevice directly
// rather than through the exported functions, and it gives the four registers known cached values:
// Two 0x1234, Wide 0xA1B2C3D4, One 0x7F and Def 5.
class Persistency : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    WriteDbFile("devices.cfg", "[Devices]\r\nSELA=s\"SELA\", s\"I2CParallel\",\r\n");
    WriteDbFile("SELA.rgt", kRegisterFile);
    ApiInstance instance(1, dir_, Path("devices.cfg"));
    int error = -1;
    device_ = CDevice::CreateByName(instance, "SELA", &error);
    ASSERT_NE(device_, nullptr);
    // Registers() is null unless SELA.rgt was read. Every helper below dereferences it through
    // FindRegister.
    ASSERT_NE(device_->Registers(), nullptr);
    SetValues(0x1234, 0xA1B2C3D4, 0x7F);
    Reg("Def")->SetCachedValue(5);
  }
  void TearDown() override {
    // The device is destroyed before the base fixture releases the library, the reverse of their
    // creation order.
    device_.reset();
    LibraryTest::TearDown();
  }
  CRegister* Reg(const char* name) const { return device_->Registers()->FindRegister(name); }
  // The cast to unsigned lets values like 0xA1B2C3D4 be compared exactly as written.
  uint32_t Value(const char* name) const { return static_cast<uint32_t>(Reg(name)->GetCachedValue()); }
  // The arguments follow the register list's order, Two, Wide, One. Def is left as it is, so SetUp
  // sets it separately.
  void SetValues(uint32_t two, uint32_t wide, uint32_t one) {
    Reg("Two")->SetCachedValue(static_cast<int32_t>(two));
    Reg("Wide")->SetCachedValue(static_cast<int32_t>(wide));
    Reg("One")->SetCachedValue(static_cast<int32_t>(one));
  }
  // Returns true while any block still has a nonzero pending mark, as SetCachedValue leaves them.
  // The load test expects LoadPersistency to clear all of them.
  bool AnyBlockPending() const {
    for (const auto& block : device_->Registers()->Blocks())
      for (uint8_t mark : block.second->PendingMarks())
        if (mark != 0) return true;
    return false;
  }
  // The file's lines without line ends and trailing blanks (the profile functions may keep
  // or drop the blank after the field's comma; readers do not see it).
  std::string Entries(const std::string& name) const {
    // Appending "\n" ends the last line even when the file does not end with a line break.
    std::string text = ReadDbFile(name), out, line;
    for (char c : text + "\n") {
      if (c == '\r') continue;
      if (c != '\n') {
        line += c;
        continue;
      }
      while (!line.empty() && line.back() == ' ') line.pop_back();
      // Empty lines are dropped, so the result holds only the section line and the entries.
      if (!line.empty()) out += line + "\n";
      line.clear();
    }
    return out;
  }
  std::unique_ptr<CDevice> device_;
};

// SavePersistency without a section or a file writes SELA.val in the folder under [TestChip]. Each
// register is written as bNN followed by its cache bytes, lowest first, in list order. For
// example, Two = 0x1234 over 2 bytes gives b02 34 12, and Wide's fifth byte is 00.
TEST_F(Persistency, SavesEachPersistentRegisterAsAByteField) {
  device_->SavePersistency(nullptr, nullptr);
  EXPECT_EQ(Entries("SELA.val"),
            "[TestChip]\nTwo=b02 34 12,\nWide=b05 D4 C3 B2 A1 00,\nOne=b01 7F,\nDef=b03 05 00 00,\n");
  // The version comes from the DeviceInfo section of the register file.
  EXPECT_EQ(device_->GetVersion(), "1.0");
}

// The loader accepts forms of one to four bytes, and five bytes whose fifth byte is 00. One's
// five-byte field ends in 05, so One keeps 3. Every pending mark is cleared after the load.
TEST_F(Persistency, LoadsOneToFourBytesAndTheFiveByteFormAndClearsTheMarks) {
  WriteDbFile("SELA.val",
              "[TestChip]\r\nTwo=b02 34 12, \r\nWide=b05 D4 C3 B2 A1 00, \r\nOne=b05 01 02 03 04 05, \r\n");
  SetValues(1, 2, 3);
  ASSERT_TRUE(AnyBlockPending());
  device_->LoadPersistency(nullptr, nullptr);
  EXPECT_EQ(Value("Two"), 0x1234u);
  EXPECT_EQ(Value("Wide"), 0xA1B2C3D4u);
  EXPECT_EQ(Value("One"), 3u);  // five bytes whose fifth is not 00: no value
  EXPECT_FALSE(AnyBlockPending());
}

// An explicit section name and file path work for both saving and loading, so the values come back
// after being zeroed.
TEST_F(Persistency, SavedValuesLoadBack) {
  device_->SavePersistency("Mine", Path("other.val").c_str());
  SetValues(0, 0, 0);
  device_->LoadPersistency("Mine", Path("other.val").c_str());
  EXPECT_EQ(Value("Two"), 0x1234u);
  EXPECT_EQ(Value("Wide"), 0xA1B2C3D4u);
  EXPECT_EQ(Value("One"), 0x7Fu);
}

// Integer, text and empty fields are not byte fields. They are skipped, and the cached values stay
// as SetUp left them.
TEST_F(Persistency, OtherFormsAreSkipped) {
  WriteDbFile("SELA.val", "[TestChip]\r\nTwo=i5,\r\nWide=s\"x\",\r\nOne=\r\n");
  device_->LoadPersistency(nullptr, nullptr);
  EXPECT_EQ(Value("Two"), 0x1234u);
  EXPECT_EQ(Value("Wide"), 0xA1B2C3D4u);
  EXPECT_EQ(Value("One"), 0x7Fu);
}

// Only registers marked HDF are written, with their default rather than the cached value. Def's
// default 66051 = 0x010203 spans 3 bytes, so it is written lowest first as 03 02 01.
TEST_F(Persistency, DefaultsAreWrittenFromTheRegisterLines) {
  device_->SaveDefaults(nullptr, nullptr);
  EXPECT_EQ(Entries("SELA.val"), "[TestChip]\nDef=b03 03 02 01,\n");
}

// A handle opened with FILE_SHARE_READ alone prevents writing. The save then shows the bare
// message text, without the ErrorBoxText wrapping, and leaves the file as it was.
TEST_F(Persistency, WriteProtectedFileShowsTheBoxAndWritesNothing) {
  WriteDbFile("SELA.val", "[TestChip]\r\n");
  HANDLE hold = CreateFileA(Path("SELA.val").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            0, nullptr);
  ASSERT_NE(hold, INVALID_HANDLE_VALUE);
  device_->SavePersistency(nullptr, nullptr);
  // The handle is closed before any ASSERT, so a failure cannot leave the file open for the
  // teardown.
  CloseHandle(hold);
  ASSERT_EQ(boxes_.Seen().size(), 1u);
  EXPECT_EQ(boxes_.Seen()[0].text, "Error File: " + Path("SELA.val") + " is write protected");
  EXPECT_EQ(ReadDbFile("SELA.val"), "[TestChip]\r\n");
}

// Without a register file, the rebuilt device has no register model. Saving still creates an empty
// .val file, and loading that empty file must return quietly.
TEST_F(Persistency, DeviceWithoutRegisterModelCreatesAnEmptyFile) {
  ASSERT_TRUE(DeleteFileA(Path("SELA.rgt").c_str()));
  auto plain = device_->Rebuild();
  EXPECT_EQ(plain->Registers(), nullptr);
  plain->SavePersistency(nullptr, nullptr);
  EXPECT_NE(GetFileAttributesA(Path("SELA.val").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(ReadDbFile("SELA.val"), "");
  plain->LoadPersistency(nullptr, nullptr);
}

}  // namespace
}  // namespace orvik::regaccess
