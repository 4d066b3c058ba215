// Devices built from devices.cfg: busmaster forms, selection, writability (through the
// library's internals, so each case builds exactly one device).
#include <gtest/gtest.h>

#include "api_instance.h"
#include "busmaster.h"
#include "device.h"
#include "error_box.h"
#include "library_fixture.h"

namespace orvik::regaccess {
namespace {

// Builds exactly one device from a given devices.cfg through CreateByName, with an ApiInstance
// that exists only while Build runs.
class Devices : public LibraryTest {
 protected:
  std::unique_ptr<CDevice> Build(const std::string& cfg, const char* name, int* error) {
    WriteDbFile("devices.cfg", cfg);
    ApiInstance instance(1, dir_, Path("devices.cfg"));
    return CDevice::CreateByName(instance, name, error);
  }
  std::unique_ptr<CDevice> Build(const std::string& cfg, const char* name) {
    // Starts at -1, so a call that never sets the error code fails the check.
    int error = -1;
    std::unique_ptr<CDevice> device = Build(cfg, name, &error);
    EXPECT_EQ(error, 0);
    return device;
  }
};

// With one busmaster name, the busmaster takes the device's name. The list walk gives "" and stays
// at 0. Selecting "" returns 0, but selecting the device's own name returns 2. The register and
// persistence files are named after the device.
TEST_F(Devices, SingleBusmasterIsNamedByTheBaseNameAndListedUnderTheEmptyName) {
  auto d = Build("[Devices]\r\nSELA=s\"SELA\", s\"I2CParallel\", s\"Standard\",\r\n", "SELA");
  ASSERT_NE(d->GetCurrentBusmaster(), nullptr);
  EXPECT_EQ(d->GetCurrentBusmaster()->GetName(), "SELA");
  EXPECT_EQ(d->GetCurrentBusmaster()->GetTypeName(), "SELA");
  EXPECT_EQ(d->GetCurrentBusmasterName(), "SELA");
  int32_t index = 0;
  EXPECT_EQ(d->NextBusmasterName(&index), "");
  EXPECT_EQ(index, 0) << "wraps after the only name";
  EXPECT_EQ(d->SelectBusmaster(""), 0);
  EXPECT_EQ(d->SelectBusmaster("SELA"), 2);
  EXPECT_EQ(d->RegisterFilePath(), Path("SELA.rgt"));
  EXPECT_EQ(d->PersistencyPath(), Path("SELA.val"));
}

// NextBusmasterName gives the name at the index and advances it, wrapping to 0 after the last; an
// index past the end gives "" and 0. CurrentBusmaster picks the start name, and an unknown one
// falls back to the first without a box.
TEST_F(Devices, ListOfBusmastersAndCurrentBusmaster) {
  const std::string entry = "[Devices]\r\nX=s\"X\", s\"BM1,BM2\",\r\n";
  auto d = Build(entry, "X");
  EXPECT_EQ(d->GetCurrentBusmasterName(), "BM1");
  int32_t index = 0;
  EXPECT_EQ(d->NextBusmasterName(&index), "BM1");
  EXPECT_EQ(index, 1);
  EXPECT_EQ(d->NextBusmasterName(&index), "BM2");
  EXPECT_EQ(index, 0);
  index = 7;
  EXPECT_EQ(d->NextBusmasterName(&index), "");
  EXPECT_EQ(index, 0);

  EXPECT_EQ(Build(entry + "[X]\r\nCurrentBusmaster=BM2\r\n", "X")->GetCurrentBusmasterName(), "BM2");
  EXPECT_EQ(Build(entry + "[X]\r\nCurrentBusmaster=BM9\r\n", "X")->GetCurrentBusmasterName(), "BM1");
  EXPECT_TRUE(boxes_.Seen().empty());
}

TEST_F(Devices, SelectingStoresTheCurrentBusmaster) {
  auto d = Build("[Devices]\r\nX=s\"X\", s\"BM1,BM2\",\r\n", "X");
  EXPECT_EQ(d->SelectBusmaster("BM2"), 0);
  EXPECT_EQ(d->GetCurrentBusmasterName(), "BM2");
  EXPECT_NE(ReadDbFile("devices.cfg").find("[X]\r\nCurrentBusmaster=BM2"), std::string::npos);
  EXPECT_EQ(d->SelectBusmaster("BM3"), 2);
  EXPECT_EQ(d->GetCurrentBusmasterName(), "BM2");
}

// Only ten names are listed, and the eleventh raises one uncaptioned box. Index 9 gives B10 and
// wraps to 0, yet B11 can still be selected by name.
TEST_F(Devices, ElevenBusmastersGiveOneBoxAndTheEleventhIsOnlySelectable) {
  auto d = Build("[Devices]\r\nX=s\"X\", s\"B1,B2,B3,B4,B5,B6,B7,B8,B9,B10,B11\",\r\n", "X");
  ASSERT_EQ(boxes_.Seen().size(), 1u);
  EXPECT_EQ(boxes_.Seen()[0].text, "Too many busmasters");
  EXPECT_EQ(boxes_.Seen()[0].caption, "");
  EXPECT_EQ(d->ListedBusmasterCount(), 10u);
  int32_t index = 9;
  EXPECT_EQ(d->NextBusmasterName(&index), "B10");
  EXPECT_EQ(index, 0);
  EXPECT_EQ(d->SelectBusmaster("B11"), 0);
  EXPECT_EQ(d->GetCurrentBusmasterName(), "B11");
}

// A first field that is not text fails with error 1 and no box. An empty entry fails with error 1
// and the could-not-find box.
TEST_F(Devices, EntriesThatMakeNoDevice) {
  int error = -1;
  EXPECT_EQ(Build("[Devices]\r\nX=i5,\r\n", "X", &error), nullptr);
  EXPECT_EQ(error, 1);
  EXPECT_TRUE(boxes_.Seen().empty()) << "a first field that is no text gives no box";
  boxes_.Script(IDYES);
  EXPECT_EQ(Build("[Devices]\r\nX=\r\n", "X", &error), nullptr);
  EXPECT_EQ(error, 1);
  ASSERT_EQ(boxes_.Seen().size(), 1u);
  EXPECT_EQ(boxes_.Seen()[0].text, ErrorBoxText("Could not find configuration for X"));
}

TEST_F(Devices, WithoutSecondTextFieldThereIsNoBusmaster) {
  auto d = Build("[Devices]\r\nX=s\"X\", i3,\r\n", "X");
  EXPECT_EQ(d->GetCurrentBusmaster(), nullptr);
  EXPECT_EQ(d->GetCurrentBusmasterName(), "");
  int32_t index = 0;
  EXPECT_EQ(d->NextBusmasterName(&index), "");
  EXPECT_EQ(index, 0);
}

// While the file is held without write sharing, selection still changes in memory and returns 0.
// One write-protected box captioned VexApi appears, and the file stays unchanged.
TEST_F(Devices, WriteProtectedDatabaseKeepsTheSelectionButStoresNothing) {
  auto d = Build("[Devices]\r\nX=s\"X\", s\"BM1,BM2\",\r\n", "X");
  std::string before = ReadDbFile("devices.cfg");
  // Running as root ignores the read-only attribute: hold the file without write sharing.
  HANDLE hold = CreateFileA(Path("devices.cfg").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(hold, INVALID_HANDLE_VALUE);
  EXPECT_EQ(d->SelectBusmaster("BM2"), 0);
  CloseHandle(hold);
  EXPECT_EQ(d->GetCurrentBusmasterName(), "BM2");
  ASSERT_EQ(boxes_.Seen().size(), 1u);
  EXPECT_EQ(boxes_.Seen()[0].text, "Error File: " + Path("devices.cfg") + " is write protected");
  EXPECT_EQ(boxes_.Seen()[0].caption, "VexApi");
  EXPECT_EQ(ReadDbFile("devices.cfg"), before);
}

// A missing file is created and the call returns 1. A path into a missing folder returns 0 and
// shows one box.
TEST_F(Devices, CheckFileWritableCreatesAMissingFile) {
  EXPECT_EQ(CheckFileWritable(Path("new.val")), 1);
  EXPECT_NE(GetFileAttributesA(Path("new.val").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(CheckFileWritable(Path("no\\such\\folder.val")), 0);
  EXPECT_EQ(boxes_.Seen().size(), 1u);
}

TEST_F(Devices, WineReportsTheNtFamily) {
  EXPECT_EQ(IsWindowsNT(), 1);
}

}  // namespace
}  // namespace orvik::regaccess
