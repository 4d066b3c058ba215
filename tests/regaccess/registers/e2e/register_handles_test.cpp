// Register handles stay valid as long as their device: ReloadDatabase and the last
// VexFreeEx make them stale, and stale handles fail cleanly.
#include "register_bus_fixture.h"

using RegisterHandlesTest = RegisterBusTest;

// After ReloadDatabase the old handle is refused. The value calls return 5, leave outputs
// untouched, send nothing to the bus and raise no box.
TEST_F(RegisterHandlesTest, StaleHandlesAfterReloadDatabaseFailCleanly) {
  Init();
  VexRegisterHandle old = Reg("R11");
  ASSERT_EQ(SetLongValue(old, 1), 0);
  // Discards the first write's frame so the later empty-log check covers only the stale calls.
  TakeLog();
  ASSERT_EQ(ReloadDatabase(), 0);

  int v = 7;
  EXPECT_EQ(SetLongValue(old, 2), 5);
  EXPECT_EQ(GetLongValue(old, &v), 5);
  EXPECT_EQ(v, 7);
  const unsigned char bytes[2] = {1, 2};
  EXPECT_EQ(SetValue(old, bytes, 2), 5);
  EXPECT_EQ(TakeLog(), "") << "nothing reaches the bus through a stale handle";
  EXPECT_TRUE(boxes_.Seen().empty());

  // The query calls on the stale handle raise one "Invalid register handle" box each, three in
  // all. IsSigned gives 0, and GetRegisterAddress returns 17 without writing.
  EXPECT_EQ(IsSigned(old), 0);
  int address = -1;
  EXPECT_EQ(GetRegisterAddress(old, &address), 17);
  EXPECT_EQ(address, -1);
  MarkForRead(old);
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>(3, ErrorBoxText("Invalid register handle")));

  VexDeviceHandle fresh = Handle("REGS");
  EXPECT_NE(fresh, regs_) << "the rebuilt device has a new handle";
  VexRegisterHandle renewed = DNReg(fresh, "R11");
  EXPECT_NE(renewed, 0u);
  EXPECT_NE(renewed, old);
  EXPECT_EQ(SetLongValue(renewed, 3), 0);
  // The frame carries subaddress 0x11, where R11 sits at 17, followed by the value 3.
  EXPECT_EQ(TakeLog(), "#1 W 80 w=1103 r= ok\n");
  boxes_.Clear();
  short width = 0, access = 0;
  // Starting the iteration from a stale handle stops it at once.
  VexRegisterHandle iter = old;
  IterateRegister(fresh, &iter, nullptr, &width, &access);
  EXPECT_EQ(iter, 0u) << "a stale handle ends the iteration";
}

// VexFreeEx is called until it returns nonzero, releasing the library. Handles from before stay
// refused even after a new Init.
TEST_F(RegisterHandlesTest, HandlesOfAReleasedLibraryAreStale) {
  Init();
  VexRegisterHandle reg = Reg("R11");
  while (VexFreeEx() == 0) {
  }
  EXPECT_EQ(SetLongValue(reg, 1), 5);
  EXPECT_EQ(HasDefaultValue(reg), 0);
  Init();
  EXPECT_EQ(SetLongValue(reg, 1), 5);
  EXPECT_EQ(TakeLog(), "");
}

// Handle 0 makes the register value calls return 5 without a box. The device calls UnlockDeviceEx,
// IsLocked and DoBlockTransferEx each raise one "Invalid device handle" box.
TEST_F(RegisterHandlesTest, NullHandles) {
  Init();
  int v = 0;
  EXPECT_EQ(SetLongValue(0, 1), 5);
  EXPECT_EQ(GetLongValue(0, &v), 5);
  EXPECT_EQ(ForceGetLongValue(0, &v), 5);
  ValueListReset(0);
  EXPECT_STREQ(GetListValue(0, &v), "");
  EXPECT_EQ(HasDefaultValue(0), 0);
  EXPECT_TRUE(boxes_.Seen().empty());
  EXPECT_EQ(UnlockDeviceEx(0), 4);
  EXPECT_EQ(IsLocked(0), 0);
  EXPECT_EQ(DoBlockTransferEx(0), 4);
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>(3, ErrorBoxText("Invalid device handle")));
  boxes_.Clear();
  // An unknown device name gives 1 from DeviceBlockTransferEx and 4 from the VB exports, while the
  // name-based lock calls toggle IsDeviceLocked between 0 and 1.
  EXPECT_EQ(DeviceBlockTransferEx("GHOST"), 1);
  EXPECT_EQ(VBReleaseRegisters("GHOST"), 4);
  EXPECT_EQ(VBWriteRegisterSet("GHOST"), 4);
  EXPECT_EQ(IsDeviceLocked("REGS"), 0);
  LockDeviceName("REGS");
  EXPECT_EQ(IsDeviceLocked("REGS"), 1);
  EXPECT_EQ(UnlockDeviceNameEx("REGS"), 0);
  EXPECT_EQ(IsDeviceLocked("REGS"), 0);
}

// BE16 at 0x40 is stored big-endian on the chip, so -2 lands as FF FE. GetRegister returns FE FF,
// low byte first, and writes only its two bytes.
TEST_F(RegisterHandlesTest, ValueExportsByName) {
  Init();
  Preload(0x12, {0x81});
  int v = 0;
  EXPECT_EQ(ReadDeviceRegister("REGS", "R12", &v), 0);
  EXPECT_EQ(v, 0x81);
  EXPECT_EQ(WriteDeviceRegister("REGS", "R12", 0x18), 0);
  short s = 0;
  EXPECT_EQ(GetShortValue(Reg("R12"), &s), 0);
  EXPECT_EQ(s, 0x18);
  EXPECT_EQ(SetShortValue(Reg("BE16"), -2), 0);
  EXPECT_EQ(Chip(0x40, 2), (std::vector<uint8_t>{0xFF, 0xFE}));
  unsigned char bytes[4] = {9, 9, 9, 9};
  EXPECT_EQ(GetRegister(Reg("BE16"), bytes), 0);
  EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 4), (std::vector<unsigned char>{0xFE, 0xFF, 9, 9}));
  EXPECT_EQ(GetValue(Reg("BE16"), bytes, 6), 0) << "count 6 copies nothing";
  const unsigned char two[2] = {0x34, 0x12};
  // SetRegister takes its bytes low first, so 34 12 reaches the chip as 12 34.
  EXPECT_EQ(SetRegister(Reg("BE16"), two), 0);
  EXPECT_EQ(Chip(0x40, 2), (std::vector<uint8_t>{0x12, 0x34}));
  Preload(0xA0, {0x66});
  EXPECT_EQ(ForceReadDeviceRegister("REGS", "WOREG", &v), 0);
  EXPECT_EQ(v, 0x66);
  // An unknown register returns 5, zeroes the output and raises the test's only box.
  EXPECT_EQ(ReadDeviceRegister("REGS", "NOPE", &v), 5);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(VBMarkForRead("REGS", "R12"), 0);
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{ErrorBoxText("\nUnknown Register: NOPE")});
}
