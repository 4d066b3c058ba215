// The environment of the ROM and ISP-class tests: Flash.dll registered in the test prefix,
// the installed interface of the bench, a default devices.cfg and a single-threaded
// apartment on the test thread.
#include <gtest/gtest.h>

#include "engine_test_support.h"

namespace orvik::test {
namespace {

class RomEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    InstallInterface(kSingleMasterGuid, "SingleMaster", "Ostrel32.DLL");
    WriteDefaultDatabase();
    ASSERT_EQ(RunProgram("regsvr32 /s \"" + InExeDir("Flash.dll") + "\""), 0u) << "regsvr32 Flash.dll";
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  }
  void TearDown() override {
    CoUninitialize();
    RunProgram("regsvr32 /u /s \"" + InExeDir("Flash.dll") + "\"");
  }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new RomEnvironment);

}  // namespace
}  // namespace orvik::test
