// An "Ostrel32.DLL" that lacks the functions the library calls counts as not loaded: no null
// entry point is ever called.  (The file here is a library with other exports only.)
#include "library_fixture.h"

namespace {

using IncompleteBusLibrary = LibraryTest;

TEST_F(IncompleteBusLibrary, CountsAsAFailedLoad) {
  InitWith("[Devices]\r\nSELA=s\"SELA\", s\"I2CParallel\",\r\n[Communication]\r\nSELA=i41,\r\n");
  VexDeviceHandle sela = Handle("SELA");
  const uint8_t data[2] = {1, 2};
  EXPECT_EQ(VexWrite(sela, data, 2), 0);
  uint8_t buffer[2];
  EXPECT_EQ(VexReadAfterRestart(sela, data, 1, buffer, 2), 0);
  int ms = 0;
  EXPECT_EQ(GetTimeout(sela, &ms), 15);
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>(3, "CTolvan32ApiEx() LoadFailed"));
}

}  // namespace
