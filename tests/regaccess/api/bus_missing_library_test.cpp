// A program folder without the bus library: no driver can be made.
#include "library_fixture.h"

namespace {

using MissingBusLibrary = LibraryTest;

// The text of the box shown when the bus library cannot be loaded.
const char kLoadFailed[] = "CTolvan32ApiEx() LoadFailed";

TEST_F(MissingBusLibrary, TransfersGiveZeroTimeoutFifteenAndOneBoxPerAttempt) {
  InitWith("[Devices]\r\nSELA=s\"SELA\", s\"I2CParallel\",\r\n[Communication]\r\nSELA=i41,\r\n");
  VexDeviceHandle sela = Handle("SELA");
  const uint8_t data[2] = {1, 2};
  EXPECT_EQ(VexWrite(sela, data, 2), 0);
  // The write shows the load box once and no bus error box, and it counts as one error.
  ASSERT_EQ(boxes_.Seen().size(), 1u) << "the load box once, no bus error box";
  EXPECT_EQ(boxes_.Seen()[0].text, kLoadFailed);
  EXPECT_EQ(boxes_.Seen()[0].caption, "Error");
  EXPECT_EQ(ErrorsOccurred(sela), 1);
  EXPECT_EQ(boxes_.Seen().size(), 1u);

  int ms = 0;
  // Without a driver the timeout query returns 15 and sets ms to -54, and it shows another load
  // box.
  EXPECT_EQ(GetTimeout(sela, &ms), 15);
  EXPECT_EQ(ms, -54);
  EXPECT_EQ(boxes_.Seen().size(), 2u);
  DeviceParameters p{};
  EXPECT_EQ(GetDeviceParameters(sela, &p), 0);
  EXPECT_EQ(p.filledMark, 0);
  EXPECT_EQ(SetDeviceParameters(sela, &p), 0);
  int number = -1;
  EXPECT_EQ(GetLastBusError(sela, &number), 0);
  EXPECT_EQ(number, 0);
  for (const auto& box : boxes_.Seen()) EXPECT_EQ(box.text, kLoadFailed);
  // Setting parameters without a driver writes nothing into devices.cfg.
  EXPECT_EQ(ReadDbFile("devices.cfg").find("bitrate"), std::string::npos) << "nothing stored";
}

TEST_F(MissingBusLibrary, DeviceWithoutBusmasterGivesNoDriver) {
  InitWith("[Devices]\r\nX=s\"X\",\r\n");
  VexDeviceHandle x = Handle("X");
  int ms = 0;
  EXPECT_EQ(GetTimeout(x, &ms), 15);
  EXPECT_EQ(SetTimeout(x, &ms), 15);
  const uint8_t data[1] = {0};
  EXPECT_EQ(VexWrite(x, data, 1), 0);
  // A device whose entry names no bus type gets no driver either, but here no box appears at all.
  EXPECT_TRUE(boxes_.Seen().empty());
}

}  // namespace
