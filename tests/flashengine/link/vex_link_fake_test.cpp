// VexLink over a scripted stand-in of vexapi32.dll, for what neither the real library nor
// the bench can show: the priority class inside each library call, the records handed to
// SetDeviceParameters, the release after a failed initialisation, short reads, and an
// installed interface without a type text.
#include <gtest/gtest.h>

#include <string>

#include "fake_vexapi.h"
#include "logger.h"
#include "vex_link.h"
#include "program_folder.h"
#include "flash_error_number.h"

namespace orvik::flash {
namespace {

class FakeLibrary : public ::testing::Test {
 protected:
  // The scripted state is put back to its defaults for every test, so the counts start at zero.
  void SetUp() override {
    module_ = LoadLibraryA("fake_vexapi.dll");
    ASSERT_NE(module_, nullptr);
    auto stateOf = reinterpret_cast<FakeVexState*(WINAPI*)()>(
        reinterpret_cast<void (*)()>(GetProcAddress(module_, "FakeVexStateOf")));
    ASSERT_NE(stateOf, nullptr);
    state_ = stateOf();
    *state_ = FakeVexState{};
    // The defaults are present, so the link writes nothing into the database.
    const std::string database = Database();
    // Writes the device, address and bitrate entries the link reads at construction.
    WritePrivateProfileStringA("Devices", "SELA", "s\"SELA\", s\"I2CParallel\", s\"Standard\",",
                               database.c_str());
    WritePrivateProfileStringA("Communication", "SELA", "i41,", database.c_str());
    WritePrivateProfileStringA("SELA", "bitrate", "100", database.c_str());
  }
  void TearDown() override { FreeLibrary(module_); }
  static std::string Database() { return orvik::test::ProgramFolder() + "\\devices.cfg"; }

  HMODULE module_ = nullptr;
  FakeVexState* state_ = nullptr;
};

TEST_F(FakeLibrary, EachBusCallRunsAtHighPriorityAndThePreviousClassComesBack) {
  VexLink link(Database(), "fake_vexapi.dll");
  ASSERT_TRUE(link.Loaded());
  // Every call must see HIGH_PRIORITY_CLASS whatever class the process had before. The earlier
  // class must be back once the call returns.
  for (DWORD priority : {BELOW_NORMAL_PRIORITY_CLASS, NORMAL_PRIORITY_CLASS, ABOVE_NORMAL_PRIORITY_CLASS}) {
    ASSERT_TRUE(SetPriorityClass(GetCurrentProcess(), priority));
    state_->writePriority = state_->readPriority = state_->writeReadPriority = 0;
    ByteSeq out;
    EXPECT_EQ(link.Write({0x01, 0x02}), 0);
    EXPECT_EQ(link.Read(out), 0);
    EXPECT_EQ(link.WriteRead({0x03}, out, 2), 0);
    EXPECT_EQ(state_->writePriority, static_cast<DWORD>(HIGH_PRIORITY_CLASS));
    EXPECT_EQ(state_->readPriority, static_cast<DWORD>(HIGH_PRIORITY_CLASS));
    EXPECT_EQ(state_->writeReadPriority, static_cast<DWORD>(HIGH_PRIORITY_CLASS));
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), priority);
  }
  // Normal priority is restored so that later tests do not inherit ABOVE_NORMAL.
  SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
}

TEST_F(FakeLibrary, ShortReadsKeepTheBytesThatCame) {
  VexLink link(Database(), "fake_vexapi.dll");
  state_->readCount = 3;
  ByteSeq out;
  ASSERT_EQ(link.Read(out), 0);
  // Only the three reported bytes are kept, and the link gives them in reverse order of how the
  // library filled them.
  EXPECT_EQ(out, (ByteSeq{0xA2, 0xA1, 0xA0}));
  ASSERT_EQ(link.WriteRead({0x00}, out, 5), 0);
  EXPECT_EQ(out, (ByteSeq{0xB2, 0xB1, 0xB0}));
  state_->readCount = 0;
  // Zero bytes read is a failed read, not an empty success.
  EXPECT_EQ(link.Read(out), FlashErrorNumber::kBusRead);
}

TEST_F(FakeLibrary, FailedInitialisationIsGivenBackAtOnce) {
  state_->initResult = 1;
  {
    VexLink link(Database(), "fake_vexapi.dll");
    // The failed initialisation is released once, right away, and no device handle is requested.
    // Destruction then frees nothing more.
    EXPECT_FALSE(link.Initialised());
    EXPECT_EQ(state_->initCalls, 1);
    EXPECT_EQ(state_->freeCalls, 1);
    EXPECT_EQ(state_->getHandleCalls, 0) << "no device is opened";
    EXPECT_EQ(link.Device(), 0u);
  }
  EXPECT_EQ(state_->freeCalls, 1) << "nothing more to give back at destruction";
}

TEST_F(FakeLibrary, ReadyLinkGivesItsReferenceBackAtDestruction) {
  {
    VexLink link(Database(), "fake_vexapi.dll");
    EXPECT_TRUE(link.Initialised());
    // A successful initialisation loads the values once and keeps the library's handle. The single
    // free happens when the link is destroyed.
    EXPECT_EQ(state_->loadValuesCalls, 1);
    EXPECT_EQ(link.Device(), 0x1234u);
  }
  EXPECT_EQ(state_->freeCalls, 1);
}

TEST_F(FakeLibrary, NewParametersStartFromAZeroFilledRecord) {
  VexLink link(Database(), "fake_vexapi.dll");
  // Port 5 is stored as printer port 2, and 400 kbit becomes 400000 bit/s. The GUID is the one
  // whose type text is "Alpha".
  ASSERT_EQ(link.SetI2CConfiguration("Alpha", 5, 400), 0);
  ASSERT_EQ(state_->setParametersCalls, 1);
  EXPECT_EQ(state_->setSaveToDatabase[0], 0u) << "not stored into devices.cfg";
  EXPECT_EQ(state_->setReserved1[0], 0u);
  EXPECT_EQ(state_->setBitrate[0], 400000u);
  EXPECT_EQ(state_->setPrinterPort[0], 2);
  EXPECT_STREQ(state_->setGuid[0], "{A0000000-0000-0000-0000-000000000001}");
}

TEST_F(FakeLibrary, RefusedParametersAreReplacedByTheSavedOnes) {
  VexLink link(Database(), "fake_vexapi.dll");
  // When the first set is refused, the link applies the parameters read back from the library,
  // 100000 bit/s on port 1. It still returns kSetParametersFailed.
  state_->setParametersResults[0] = 0;
  EXPECT_EQ(link.SetI2CConfiguration("Alpha", 3, 250), FlashErrorNumber::kSetParametersFailed);
  ASSERT_EQ(state_->setParametersCalls, 2);
  EXPECT_EQ(state_->setBitrate[0], 250000u);
  EXPECT_EQ(state_->setBitrate[1], 100000u);
  EXPECT_EQ(state_->setPrinterPort[1], 1);
  EXPECT_EQ(state_->setSaveToDatabase[1], 0u);
  state_->getParametersResult = 0;
  // When the current parameters cannot be read, the link stops before any set.
  EXPECT_EQ(link.SetI2CConfiguration("Alpha", 3, 250), FlashErrorNumber::kGetParametersFailed);
  EXPECT_EQ(state_->setParametersCalls, 2) << "nothing applied without the current parameters";
}

TEST_F(FakeLibrary, AnInterfaceWithoutTypeTextEndsTheEnumeration) {
  VexLink link(Database(), "fake_vexapi.dll");
  std::string name;
  // The first installed interface is found by its type text.
  ASSERT_EQ(link.GetNextInterface(name), 0);
  EXPECT_EQ(name, "Alpha");
  // The next one has no type text: the lookup buffer is cleared first, so no stale text.
  EXPECT_EQ(link.GetNextInterface(name), FlashErrorNumber::kNoNextInterface);
  EXPECT_EQ(name, "");
}

}  // namespace
}  // namespace orvik::flash
