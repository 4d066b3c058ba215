// The environment of the Flash.dll tests: the server registered in the test prefix with
// the prefix's own regsvr32, the installed interfaces of the bench, a default devices.cfg
// and a single-threaded apartment on the test thread.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine_test_support.h"

namespace orvik::test {
namespace {

class EngineEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    Boxes();
    InstallInterface(kSingleMasterGuid, "SingleMaster", "Ostrel32.DLL");
    WriteDefaultDatabase();
    // The bench: one flash-family chip at "SELA"'s address 41; bit rates up to 5 Mbit/s
    // pass its settings check.
    WriteTextFile(InExeDir("bench.cfg"),
                  "[Bus]\r\nMaxBitrate=5000000\r\n[Chip 41]\r\nModel=flash\r\nVariant=N2_256K\r\n");
    ASSERT_EQ(RunProgram("regsvr32 /s \"" + InExeDir("Flash.dll") + "\""), 0u) << "regsvr32 Flash.dll";
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  }
  void TearDown() override {
    CoUninitialize();
    // Leave no registration pointing into a scratch folder behind.
    RunProgram("regsvr32 /u /s \"" + InExeDir("Flash.dll") + "\"");
  }
};

// Shows the boxes a test met, so an unexpected one is easy to find.
class BoxReporter : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo& info) override {
    for (const SeenBox& box : Boxes().Seen()) printf("  [box] %s\n", box.text.c_str());
    Boxes().Clear();
  }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);
const bool kReporter = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new BoxReporter);
  return true;
}();

}  // namespace
}  // namespace orvik::test
