// The environment of the VexBusProperties.dll tests: the bench's installed interface, a
// devices.cfg with the devices "SELA" and "DEV2", the component registered with the
// prefix's regsvr32, a single-threaded apartment on the test thread and one engine object
// made from Flash.dll (so the register access library's instance exists, as in the front
// end's process).
#include <gtest/gtest.h>

#include <cstdio>

#include "bus_properties_support.h"
#include "flash_engine.h"

namespace orvik::test {
namespace {

constexpr const char* kDatabase =
    "[Devices]\r\n"
    "SELA=s\"SELA\", s\"I2CParallel\", s\"Standard\",\r\n"
    "DEV2=s\"DEV2\", s\"I2CParallel\", s\"Standard\",\r\n"
    "[Communication]\r\nSELA=i41,\r\nDEV2=i80,\r\n"
    "[SELA]\r\nbitrate=100\r\nprinterport=1\r\ninterface=0\r\n"
    "interfaceGUID={9C6B80A1-61ED-11d2-A07C-0000F68A2A09}\r\n"
    "[DEV2]\r\nbitrate=400\r\nprinterport=2\r\ninterface=0\r\n"
    "interfaceGUID={9C6B80A1-61ED-11d2-A07C-0000F68A2A09}\r\n"
    "[I2CInterfaces]\r\n1=Custom\r\n3=Other\r\n"
    "[Custom]\r\nID=7\r\n";

class BusPropertiesEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    Boxes();
    InstallInterface(kSingleMasterGuid, "SingleMaster", "Ostrel32.DLL");
    WriteTextFile(InExeDir("devices.cfg"), kDatabase);
    WriteTextFile(InExeDir("bench.cfg"),
                  "[Bus]\r\nMaxBitrate=5000000\r\n[Chip 41]\r\nModel=flash\r\nVariant=N2_256K\r\n");
    ASSERT_EQ(RunProgram("regsvr32 /s \"" + InExeDir("VexBusProperties.dll") + "\""), 0u);
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));

    flash_ = LoadLibraryA(InExeDir("Flash.dll").c_str());
    ASSERT_NE(flash_, nullptr);
    auto* getClassObject = reinterpret_cast<HRESULT(WINAPI*)(REFCLSID, REFIID, void**)>(
        reinterpret_cast<void (*)()>(GetProcAddress(flash_, "DllGetClassObject")));
    ASSERT_NE(getClassObject, nullptr);
    IClassFactory* factory = nullptr;
    ASSERT_EQ(getClassObject(CLSID_Sela, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&engine_)), S_OK);
    factory->Release();
    ASSERT_NE(GetModuleHandleA("vexapi32.dll"), nullptr);
  }
  void TearDown() override {
    if (engine_) engine_->Release();
    CoUninitialize();
    RunProgram("regsvr32 /u /s \"" + InExeDir("VexBusProperties.dll") + "\"");
  }

 private:
  HMODULE flash_ = nullptr;
  IUnknown* engine_ = nullptr;
};

class BoxReporter : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override {
    for (const SeenBox& box : Boxes().Seen()) printf("  [box] %s\n", box.text.c_str());
    Boxes().Clear();
  }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new BusPropertiesEnvironment);
const bool kReporter = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new BoxReporter);
  return true;
}();

}  // namespace
}  // namespace orvik::test
