// Persistency files of a device, over a register model that records what it is given.
#include <gtest/gtest.h>

#include <map>

#include "api_instance.h"
#include "device.h"
#include "library_fixture.h"

namespace vexapi {
namespace {

// A register model with fixed persistent registers and cached values.
class RecordingModel : public DeviceRegisterModel {
 public:
  std::vector<RegisterValueEntry> registers;
  std::vector<RegisterValueEntry> defaults;
  std::map<std::string, uint32_t> set;
  int clears = 0;

  std::vector<RegisterValueEntry> PersistentValues() const override { return registers; }
  std::vector<RegisterValueEntry> DefaultValues() const override { return defaults; }
  void SetCachedValue(const std::string& name, uint32_t value) override { set[name] = value; }
  void ClearBlockMarks() override { ++clears; }
  void SyncPersistent(bool) override {}
  std::string Version() const override { return "1.0"; }
};

RecordingModel* g_model = nullptr;

std::unique_ptr<DeviceRegisterModel> LoadRecordingModel(const std::string&, CDevice&) {
  auto model = std::make_unique<RecordingModel>();
  model->registers = {{"Two", 2, 0x1234}, {"Wide", 5, 0xA1B2C3D4}, {"One", 1, 0x7F}};
  model->defaults = {{"Def", 3, 0x010203}};
  g_model = model.get();
  return model;
}

class Persistency : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    WriteDbFile("devices.cfg", "[Devices]\r\nSELA=s\"SELA\", s\"I2CParallel\",\r\n");
    SetRegisterModelLoader(LoadRecordingModel);
    ApiInstance instance(1, dir_, Path("devices.cfg"));
    int error = -1;
    device_ = CDevice::CreateByName(instance, "SELA", &error);
    ASSERT_NE(device_, nullptr);
  }
  void TearDown() override {
    device_.reset();
    SetRegisterModelLoader(nullptr);
    LibraryTest::TearDown();
  }
  // The file's lines without line ends and trailing blanks (the profile functions may keep
  // or drop the blank after the field's comma; readers do not see it).
  std::string Entries(const std::string& name) const {
    std::string text = ReadDbFile(name), out, line;
    for (char c : text + "\n") {
      if (c == '\r') continue;
      if (c != '\n') {
        line += c;
        continue;
      }
      while (!line.empty() && line.back() == ' ') line.pop_back();
      if (!line.empty()) out += line + "\n";
      line.clear();
    }
    return out;
  }
  std::unique_ptr<CDevice> device_;
};

TEST_F(Persistency, SavesEachPersistentRegisterAsAByteField) {
  device_->SavePersistency(nullptr, nullptr);
  EXPECT_EQ(Entries("SELA.val"), "[TestChip]\nTwo=b02 34 12,\nWide=b05 D4 C3 B2 A1 00,\nOne=b01 7F,\n");
  EXPECT_EQ(device_->GetVersion(), "1.0");
}

TEST_F(Persistency, LoadsOneToFourBytesAndTheFiveByteFormAndClearsTheMarks) {
  WriteDbFile("SELA.val",
              "[TestChip]\r\nTwo=b02 34 12, \r\nWide=b05 D4 C3 B2 A1 00, \r\nOne=b05 01 02 03 04 05, \r\n");
  device_->LoadPersistency(nullptr, nullptr);
  EXPECT_EQ(g_model->set, (std::map<std::string, uint32_t>{{"Two", 0x1234}, {"Wide", 0xA1B2C3D4}}));
  EXPECT_EQ(g_model->clears, 1);
}

TEST_F(Persistency, SavedValuesLoadBack) {
  device_->SavePersistency("Mine", Path("other.val").c_str());
  device_->LoadPersistency("Mine", Path("other.val").c_str());
  EXPECT_EQ(g_model->set,
            (std::map<std::string, uint32_t>{{"Two", 0x1234}, {"Wide", 0xA1B2C3D4}, {"One", 0x7F}}));
}

TEST_F(Persistency, OtherFormsAreSkipped) {
  WriteDbFile("SELA.val", "[TestChip]\r\nTwo=i5,\r\nWide=s\"x\",\r\nOne=\r\n");
  device_->LoadPersistency(nullptr, nullptr);
  EXPECT_TRUE(g_model->set.empty());
}

TEST_F(Persistency, DefaultsAreWrittenFromTheRegisterLines) {
  device_->SaveDefaults(nullptr, nullptr);
  EXPECT_EQ(Entries("SELA.val"), "[TestChip]\nDef=b03 03 02 01,\n");
}

TEST_F(Persistency, WriteProtectedFileShowsTheBoxAndWritesNothing) {
  WriteDbFile("SELA.val", "[TestChip]\r\n");
  HANDLE hold = CreateFileA(Path("SELA.val").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            0, nullptr);
  ASSERT_NE(hold, INVALID_HANDLE_VALUE);
  device_->SavePersistency(nullptr, nullptr);
  CloseHandle(hold);
  ASSERT_EQ(boxes_.Seen().size(), 1u);
  EXPECT_EQ(boxes_.Seen()[0].text, "Error File: " + Path("SELA.val") + " is write protected");
  EXPECT_EQ(ReadDbFile("SELA.val"), "[TestChip]\r\n");
}

TEST_F(Persistency, DeviceWithoutRegisterModelCreatesAnEmptyFile) {
  SetRegisterModelLoader(nullptr);
  auto plain = device_->Rebuild();
  EXPECT_EQ(plain->Registers(), nullptr);
  plain->SavePersistency(nullptr, nullptr);
  EXPECT_NE(GetFileAttributesA(Path("SELA.val").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(ReadDbFile("SELA.val"), "");
  plain->LoadPersistency(nullptr, nullptr);
}

}  // namespace
}  // namespace vexapi
