// The Windows 9x road: the program reports Windows 98 (Wine's per-program AppDefaults), so
// busmasters use the thunk library "Tolvan32.DLL" (here the test-only stand-in, which
// carries the calls over the bench's stand-in "Ostrel32.DLL").
// main() sets the AppDefaults entry for this program and runs itself again under it.
#include <cstring>

#include "bus_fixture.h"
#include "windows98_process.h"

namespace {

using U = uint32_t;

// Asks the loaded Tolvan32.DLL how often it has carried the named call. Returns 0 when the module
// or that export cannot be found.
U StandInCalls(const char* name) {
  using Fn = U(WINAPI*)(const char*);
  auto fn = reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("Tolvan32.DLL"), "StandInCalls")));
  return fn != nullptr ? fn(name) : 0;
}

// Reads the default value of the GUID's interface key under HKLM and returns "" when the query
// fails.
std::string RegistryDefault(const char* guid) {
  char value[64] = "";
  LONG size = sizeof value;
  std::string path = std::string("Software\\Dravina\\I2C Drivers\\") + guid;
  if (RegQueryValueA(HKEY_LOCAL_MACHINE, path.c_str(), value, &size) != 0) return "";
  return value;
}

const uint8_t kSub[2] = {0x00, 0x08};
const uint8_t kData[3] = {0xA1, 0xB2, 0xC3};
// Differs from kSingle only in letter case, to show that GUIDs are matched letter for letter.
const char kSingle[] = "{9C6B80A1-61ED-11d2-A07C-0000F68A2A09}";
const char kSingleUpper[] = "{9C6B80A1-61ED-11D2-A07C-0000F68A2A09}";
const char kMulti[] = "{00DA5BA0-2540-11d1-8110-00400534438D}";

using Win9xRoad = BusTest;

// main reruns the program with Windows 98 version reporting, so the platform id must be the
// Windows one, not NT.
TEST_F(Win9xRoad, TheProgramSeesWindows98) {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_TRUE(GetVersionExA(&info));
  EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_WINDOWS));
}

TEST_F(Win9xRoad, TransfersGoThroughTheThunkLibrary) {
  // The interface keys are deleted first, so the checks below show that building the thunk driver
  // writes them again.
  for (const char* guid : {kSingle, kMulti})
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, (std::string("Software\\Dravina\\I2C Drivers\\") + guid).c_str());
  InitWith(kBusDevices);
  VexDeviceHandle ram = Handle("RAM");
  EXPECT_EQ(VexWriteAfterRestart(ram, kSub, 2, kData, 3), 3);
  uint8_t back[3] = {};
  EXPECT_EQ(VexReadAfterRestart(ram, kSub, 2, back, 3), 3);
  EXPECT_EQ(std::memcmp(back, kData, 3), 0);
  EXPECT_EQ(VexRead(ram, back, 1), 1);
  // The thunk road fills the same bench log in the same format as the NT road.
  EXPECT_EQ(Log(), "#1 W 80 w=0008A1B2C3 r= ok\n#2 WR 80 w=0008 r=A1B2C3 ok\n#3 R 80 w= r=00 ok\n");
  // Each API transfer reaches the thunk library once, under its Ex name.
  EXPECT_EQ(StandInCalls("i2cWriteEx"), 1u);
  EXPECT_EQ(StandInCalls("i2cReadAfterRestartEx"), 1u);
  EXPECT_EQ(StandInCalls("i2cReadEx"), 1u);
  // Building the thunk driver registers the built-in interfaces.
  EXPECT_EQ(RegistryDefault(kSingle), "SingleMaster");
  EXPECT_EQ(RegistryDefault(kMulti), "MultiMaster");
  EXPECT_TRUE(boxes_.Seen().empty());
}

TEST_F(Win9xRoad, InterfaceNumbersMetricsAndTheSwitchToTheNtLibrary) {
  InitWith(kBusDevices);
  VexDeviceHandle ram = Handle("RAM");
  DeviceParameters p{};
  ASSERT_EQ(GetDeviceParameters(ram, &p), 1);
  EXPECT_EQ(p.interfaceType, 2) << "only the low 16 bits of the thunk's number count";
  EXPECT_STREQ(p.interfaceGuid, kSingle);
  SysFreeString(reinterpret_cast<BSTR>(p.interfaceGuid));
  int value = 0;
  // Metric 3 comes from the thunk driver; metric 2 later reads 98000 on the thunk library and
  // 1000000 on the NT one.
  EXPECT_EQ(GetDriverMetrics(ram, 3, &value), 0);
  EXPECT_EQ(value, 32752) << "the thunk driver's own table";

  char multi[sizeof kMulti];
  std::strcpy(multi, kMulti);
  DeviceParameters m{};
  m.saveToDatabase = 0;
  m.bitrate = 50000;
  m.deviceAddress = 80;
  m.printerPort = 1;
  m.interfaceGuid = multi;
  // Without saving, the switch to the multi-master GUID stays on the thunk library, and the
  // derived type 3 is written back into the struct.
  EXPECT_EQ(SetDeviceParameters(ram, &m), 1);
  EXPECT_EQ(m.interfaceType, 3);
  EXPECT_EQ(GetDriverMetrics(ram, 2, &value), 0);
  EXPECT_EQ(value, 98000);

  char upper[sizeof kSingleUpper];
  std::strcpy(upper, kSingleUpper);
  DeviceParameters u = m;
  u.interfaceGuid = upper;
  u.interfaceType = 2;
  // The upper-case GUID matches no built-in one, so type 0 is written back and the device moves to
  // the NT library. Writes then leave the thunk counter unchanged.
  EXPECT_EQ(SetDeviceParameters(ram, &u), 1);
  EXPECT_EQ(u.interfaceType, 0) << "not a built-in GUID letter for letter";
  EXPECT_EQ(GetDriverMetrics(ram, 2, &value), 0);
  EXPECT_EQ(value, 1000000) << "now on the NT bus library";
  U thunkWrites = StandInCalls("i2cWriteEx");
  EXPECT_EQ(VexWrite(ram, kSub, 2), 2);
  EXPECT_EQ(StandInCalls("i2cWriteEx"), thunkWrites);

  char single[sizeof kSingle];
  std::strcpy(single, kSingle);
  DeviceParameters back = m;
  back.interfaceGuid = single;
  // The exact lower-case GUID gives type 2 again, and one more counted write shows the thunk
  // library is back.
  EXPECT_EQ(SetDeviceParameters(ram, &back), 1);
  EXPECT_EQ(back.interfaceType, 2);
  EXPECT_EQ(VexWrite(ram, kSub, 2), 2);
  EXPECT_EQ(StandInCalls("i2cWriteEx"), thunkWrites + 1) << "back on the thunk library";
}

}  // namespace

int main(int argc, char** argv) {
  // A non-negative result is passed back as this process's exit code; otherwise this is the rerun
  // and the tests run here.
  const int parent = orvik::test::RerunAsWindows98();
  if (parent >= 0) return parent;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
