// Tolvan32.DLL where no 16-bit side exists: the thunk connection fails, so the library
// refuses to load, and the register access library's Windows 9x road is left without a bus
// driver instead of calling into a half-connected thunk.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "../regaccess/api/library_fixture.h"
#include "windows98_process.h"

namespace {

TEST(Tolvan32Load, WithoutTheSixteenBitLibraryTheLoadFailsCleanly) {
  SetLastError(0);
  HMODULE module = LoadLibraryA("Tolvan32.DLL");
  EXPECT_EQ(module, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
  if (module != nullptr) FreeLibrary(module);
}

using Tolvan32Road = LibraryTest;

TEST_F(Tolvan32Road, TheRegisterAccessLibraryIsLeftWithoutADriver) {
  InitWith("[Devices]\r\nSELA=s\"SELA\", s\"I2CParallel\",\r\n[Communication]\r\nSELA=i41,\r\n");
  VexDeviceHandle sela = Handle("SELA");
  const uint8_t data[2] = {1, 2};
  EXPECT_EQ(VexWrite(sela, data, 2), 0);
  int milliseconds = 0;
  EXPECT_EQ(GetTimeout(sela, &milliseconds), 15);  // "No device driver available"
  // The thunk driver's failed load shows no box (only the NT driver's does), and the
  // Windows 9x road never falls back to the NT bus library.
  EXPECT_TRUE(boxes_.Seen().empty());
  EXPECT_EQ(GetModuleHandleA("Tolvan32.DLL"), nullptr);
  EXPECT_EQ(GetModuleHandleA("Ostrel32.DLL"), nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  const int parent = orvik::test::RerunAsWindows98();
  if (parent >= 0) return parent;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
