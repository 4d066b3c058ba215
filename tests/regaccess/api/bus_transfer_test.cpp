// Raw transfers, parameters, time-outs, tracing and interfaces on the simulated bus.
#include <cstring>
#include <vector>

#include "bus_fixture.h"

namespace {

// Sixteen distinct bytes, so a payload prefix is easy to spot in the log as the hex run 101112…;
// tests take the first 16, 4 or 1 of them.
const uint8_t kData[16] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17,
                           0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F};
// Two-byte subaddress for the after-restart calls; the log prints it as 0020 ahead of any data.
const uint8_t kSub[2] = {0x00, 0x20};

// Renders n bytes as uppercase hex, two digits per byte and no separators, in the form of the
// log's w= and r= fields. For example {0x00, 0x20} gives "0020", and n of 0 gives "".
std::string Hex(const uint8_t* bytes, size_t n) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (size_t i = 0; i < n; ++i) {
    // High nibble first: for 0x1A, 0x1A >> 4 is 1 and 0x1A & 15 is 10, giving "1A".
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

using BusTransfers = BusTest;

// The write joins subaddress and data into one 18-byte message (log kind W), and the read sends
// the subaddress and then reads (kind WR). Both return only the data length, 16, not 18.
TEST_F(BusTransfers, SubaddressAndDataGoAsOneWriteAndReadBackAfterRestart) {
  InitWith(kBusDevices);
  VexDeviceHandle ram = Handle("RAM");
  EXPECT_EQ(VexWriteAfterRestart(ram, kSub, 2, kData, 16), 16);
  uint8_t back[16] = {};
  EXPECT_EQ(VexReadAfterRestart(ram, kSub, 2, back, 16), 16);
  EXPECT_EQ(std::memcmp(back, kData, 16), 0);
  // Each log line holds a sequence number from #1, the transfer kind, the device field, the
  // written and read bytes in hex, and the result.
  EXPECT_EQ(Log(),
            "#1 W 80 w=0020" + Hex(kData, 16) + " r= ok\n#2 WR 80 w=0020 r=" + Hex(kData, 16) + " ok\n");
  // LogEntryAt counts from 0, so entry 0 is the line logged as #1.
  orvik::bench::BenchLogEntry entry{};
  ASSERT_TRUE(bench_.LogEntryAt(0, entry));
  EXPECT_EQ(entry.writeLength, 18u);
  EXPECT_EQ(entry.addressWidth, 2u) << "the 2-byte subaddress width is in force for the write";
  EXPECT_EQ(entry.addressWidthSet, 1u) << "I2cSetAddressWidth comes right before the write";
  ASSERT_TRUE(bench_.LogEntryAt(1, entry));
  EXPECT_EQ(entry.addressWidth, 2u);
  EXPECT_EQ(entry.addressWidthSet, 0u) << "the read after restart announces no width";
  // A transfer that succeeds raises no message box.
  EXPECT_TRUE(boxes_.Seen().empty());
}

// A null subaddress pointer or a subaddress length of 0 turns the after-restart calls into plain R
// or W transfers, as lines #3 to #5 show.
TEST_F(BusTransfers, PlainTransfersAndTheNullSubaddressForms) {
  InitWith(kBusDevices);
  VexDeviceHandle ram = Handle("RAM");
  const uint8_t pointer[2] = {0x00, 0x04};
  // Writing only the two pointer bytes is a plain write; the 3-byte read that follows logs three
  // zero bytes.
  EXPECT_EQ(VexWrite(ram, pointer, 2), 2);
  uint8_t one[3] = {};
  EXPECT_EQ(VexRead(ram, one, 3), 3);
  EXPECT_EQ(VexReadAfterRestart(ram, nullptr, 2, one, 1), 1) << "a null subaddress is a plain read";
  EXPECT_EQ(VexReadAfterRestart(ram, kSub, 0, one, 1), 1) << "length 0 is a plain read";
  // With a null subaddress only the data goes out, so this logs w=0004 exactly like the plain
  // VexWrite of line #1.
  EXPECT_EQ(VexWriteAfterRestart(ram, nullptr, 2, pointer, 2), 2);
  EXPECT_EQ(Log(),
            "#1 W 80 w=0004 r= ok\n#2 R 80 w= r=000000 ok\n#3 R 80 w= r=00 ok\n"
            "#4 R 80 w= r=00 ok\n#5 W 80 w=0004 r= ok\n");
}

// The entry names only the busmaster. Address and bitrate are written after the handle exists, and
// the first transfer still uses them. The interface keys the test never writes appear afterwards,
// so that first use stored them.
TEST_F(BusTransfers, FirstUseWritesTheSettingsBackAndReadsTheAddressThen) {
  InitWith("[Devices]\r\nRAM=s\"RAM\", s\"I2CParallel\",\r\n");
  VexDeviceHandle ram = Handle("RAM");
  // Defaults written after the device was built still count (the engine's order).
  ASSERT_NE(VexWriteAppString("Communication", "RAM", "i80,"), 0);
  // Bitrate is kept in kbit/s: this "400" comes back from GetDeviceParameters as 400000.
  ASSERT_NE(VexWriteAppString("RAM", "bitrate", "400"), 0);
  EXPECT_EQ(VexWrite(ram, kSub, 2), 2);
  // The 80 in the log matches the i80 written after Handle, so the address is read at first use.
  EXPECT_EQ(Log(), "#1 W 80 w=0020 r= ok\n");
  char value[64];
  VexReadAppString("RAM", "bitrate", value, sizeof value);
  EXPECT_STREQ(value, "400");
  VexReadAppString("RAM", "interfaceGUID", value, sizeof value);
  EXPECT_STREQ(value, "{9C6B80A1-61ED-11d2-A07C-0000F68A2A09}");
  VexReadAppString("RAM", "interface", value, sizeof value);
  EXPECT_STREQ(value, "2");
  VexReadAppString("RAM", "printerport", value, sizeof value);
  EXPECT_STREQ(value, "1");
  VexReadAppString("Communication", "RAM", value, sizeof value);
  EXPECT_STREQ(value, "i80,");
  DeviceParameters p{};
  ASSERT_EQ(GetDeviceParameters(ram, &p), 1);
  EXPECT_EQ(p.bitrate, 400000u);
  // The GUID text comes back as a BSTR that the caller frees.
  SysFreeString(reinterpret_cast<BSTR>(p.interfaceGuid));
}

// Each transfer to a device that does not answer returns 0 and logs nack-address. Every failure
// shows the bus-error box until it is answered Yes. After that, no box appears for any device.
TEST_F(BusTransfers, NotAcknowledgedTransferGivesZeroAndTheBusErrorBoxUntilSuppressed) {
  InitWith(kBusDevices);
  VexDeviceHandle none = Handle("NOCHIP");
  // The script answers boxes in order; No leaves boxes on.
  boxes_.Script({IDNO, IDNO});  // keep showing
  EXPECT_EQ(VexWrite(none, kData, 4), 0);
  ASSERT_EQ(boxes_.Seen().size(), 1u);
  const std::string& text = boxes_.Seen()[0].text;
  EXPECT_EQ(text.rfind("NOCHIP: ", 0), 0u) << text;
  EXPECT_NE(text.find("\n\nDo you want to suppress subsequent\nerror messages ?"), std::string::npos) << text;
  // ErrorsOccurred returns 1 and, with boxes on, shows the box again, so two boxes follow a single
  // transfer.
  EXPECT_EQ(ErrorsOccurred(none), 1);
  EXPECT_EQ(boxes_.Seen().size(), 2u) << "the check shows the box again while boxes are on";
  int number = 0;
  // GetLastBusError returns 0 for a valid handle and puts the bus error number in its
  // out-parameter.
  EXPECT_EQ(GetLastBusError(none, &number), 0);
  EXPECT_EQ(number, 1) << "address not acknowledged";

  boxes_.Script(IDYES);  // suppress
  uint8_t buffer[4];
  // This third box is answered Yes, which turns boxes off for every handle.
  EXPECT_EQ(VexRead(none, buffer, 4), 0);
  EXPECT_EQ(boxes_.Seen().size(), 3u);
  EXPECT_EQ(GetMessageBoxOnErrors(none), 0);
  EXPECT_EQ(VexWrite(none, kData, 4), 0);
  EXPECT_EQ(boxes_.Seen().size(), 3u) << "suppressed for the whole process";
  EXPECT_EQ(GetMessageBoxOnErrors(Handle("RAM")), 0);
  // Turns boxes back on, since the setting spans the whole process and would carry into later
  // tests.
  MessageBoxOnErrors(none, 1);
  EXPECT_EQ(Log(), "#1 W 99 w= r= nack-address\n#2 R 99 w= r= nack-address\n#3 W 99 w= r= nack-address\n");
}

// The box for a bus error gets the window given to VexSetParentWindow as its owner and, with no
// caption, shows the system's "Error".
TEST_F(BusTransfers, BusErrorBoxIsOwnedByTheParentWindow) {
  InitWith(kBusDevices);
  HWND parent =
      CreateWindowA("STATIC", "front end", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  VexSetParentWindow(parent);
  boxes_.Script(IDNO);
  EXPECT_EQ(VexWrite(Handle("NOCHIP"), kData, 1), 0);
  DestroyWindow(parent);
  ASSERT_EQ(boxes_.Seen().size(), 1u);
  EXPECT_EQ(boxes_.Seen()[0].owner, parent);
  EXPECT_EQ(boxes_.Seen()[0].caption, "Error") << "the system's default caption";
}

// The comment on the write shows -1 taken as 65535 data bytes, which with the 2-byte subaddress
// cannot fit 16 bits. The read with -2 is refused as well. Neither reaches the bus nor shows a
// box, yet both count as errors.
TEST_F(BusTransfers, LengthsThatDoNotFitSixteenBitsSendNothing) {
  InitWith(kBusDevices);
  VexDeviceHandle ram = Handle("RAM");
  std::vector<uint8_t> big(65536);
  EXPECT_EQ(VexWriteAfterRestart(ram, kSub, 2, big.data(), -1), 0);  // 2 + 65535 bytes
  EXPECT_EQ(VexReadAfterRestart(ram, kSub, 2, big.data(), -2), 0);
  EXPECT_EQ(bench_.LogCount(), 0u);
  EXPECT_TRUE(boxes_.Seen().empty());
  EXPECT_EQ(ErrorsOccurred(ram), 1);
}

TEST_F(BusTransfers, AFaultInsideATransferDoesNotHangTheNextOne) {
  InitWith(kBusDevices);
  VexDeviceHandle ram = Handle("RAM");
  // A normal write first shows the bus works before the faulting call.
  EXPECT_EQ(VexWrite(ram, kSub, 2), 2);
  // The joined message is built under the bus lock: a bad subaddress pointer faults there.
  EXPECT_EQ(VexWriteAfterRestart(ram, reinterpret_cast<const uint8_t*>(16), 2, kData, 4), 0);
  EXPECT_EQ(VexWrite(ram, kSub, 2), 2) << "the bus lock was released by the caught fault";
}

// Handles 0 and 0x77 are invalid. VexWrite, GetDeviceParameters and ErrorsOccurred each show the
// invalid-handle box and return 0. GetTimeout and GetLastBusError only return 4.
TEST_F(BusTransfers, InvalidHandlesShowTheBoxAndGiveZero) {
  InitWith(kBusDevices);
  boxes_.Script({IDYES, IDYES, IDYES});
  EXPECT_EQ(VexWrite(0x77, kData, 1), 0);
  DeviceParameters p{};
  EXPECT_EQ(GetDeviceParameters(0, &p), 0);
  EXPECT_EQ(ErrorsOccurred(0), 0);
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>(3, ErrorBoxText("Invalid device handle")));
  int value = 0;
  EXPECT_EQ(GetTimeout(0, &value), 4);
  EXPECT_EQ(GetLastBusError(0x77, &value), 4);
  EXPECT_EQ(boxes_.Seen().size(), 3u) << "those test the handle without a box";
}

// The VB forms take a device name and SAFEARRAY pointers to one-dimensional byte arrays. Lower
// bound 1 works like 0, and a null array means no subaddress. Two dimensions, 16-bit elements and
// 32768 bytes are each refused with 0, and nothing is sent.
TEST_F(BusTransfers, TwinsTakeOneDimensionalByteArrays) {
  InitWith(kBusDevices);
  SAFEARRAY* sub = SafeArrayCreateVector(VT_UI1, 1, 2);  // lower bound 1
  std::memcpy(sub->pvData, kSub, 2);
  SAFEARRAY* data = SafeArrayCreateVector(VT_UI1, 0, 4);
  std::memcpy(data->pvData, kData, 4);
  // Returns the data length, 4, without the subaddress.
  EXPECT_EQ(VBVexWriteAfterRestart("RAM", &sub, &data), 4);
  SAFEARRAY* back = SafeArrayCreateVector(VT_UI1, 0, 4);
  EXPECT_EQ(VBVexReadAfterRestart("RAM", &sub, &back), 4);
  EXPECT_EQ(std::memcmp(back->pvData, kData, 4), 0);
  SAFEARRAY* noSub = nullptr;
  const uint8_t plain[4] = {0x00, 0x30, 0xAA, 0xBB};  // the RAM takes its pointer first
  std::memcpy(data->pvData, plain, 4);
  EXPECT_EQ(VBVexWriteAfterRestart("RAM", &noSub, &data), 4) << "no subaddress array: plain write";
  // Writing the subaddress array alone sets the pointer; the plain read then fills all 4 bytes of
  // back.
  EXPECT_EQ(VBVexWrite("RAM", &sub), 2);
  EXPECT_EQ(VBVexRead("RAM", &back), 4);
  // Count taken so the refused calls below can be shown to add no log entries.
  size_t before = bench_.LogCount();

  SAFEARRAYBOUND two[2] = {{2, 0}, {2, 0}};
  SAFEARRAY* square = SafeArrayCreate(VT_UI1, 2, two);
  EXPECT_EQ(VBVexRead("RAM", &square), 0);
  SAFEARRAY* shorts = SafeArrayCreateVector(VT_I2, 0, 4);
  EXPECT_EQ(VBVexRead("RAM", &shorts), 0);
  SAFEARRAY* huge = SafeArrayCreateVector(VT_UI1, 0, 32768);
  EXPECT_EQ(VBVexWrite("RAM", &huge), 0);
  EXPECT_EQ(bench_.LogCount(), before) << "refused arrays send nothing";
  // Every array created here, refused ones included, is destroyed by the test.
  for (SAFEARRAY* a : {sub, data, back, square, shorts, huge}) SafeArrayDestroy(a);
}

// saveToDatabase 0 or 2 changes only the live driver and leaves devices.cfg byte for byte. 1 also
// writes the keys. A bitrate the bus library cannot use returns 0 and writes nothing.
TEST_F(BusTransfers, ParametersWithSaveZeroOneAndTwo) {
  InitWith(kBusDevices);
  VexDeviceHandle ram = Handle("RAM");
  DeviceParameters p{};
  ASSERT_EQ(GetDeviceParameters(ram, &p), 1);
  EXPECT_EQ(p.filledMark, 1);
  EXPECT_EQ(p.filledConstant, 16u);
  EXPECT_EQ(p.bitrate, 100000u);
  EXPECT_EQ(p.deviceAddress, 80);
  EXPECT_EQ(p.interfaceType, 2);
  EXPECT_EQ(p.printerPort, 1);
  EXPECT_STREQ(p.interfaceGuid, "{9C6B80A1-61ED-11d2-A07C-0000F68A2A09}");
  SysFreeString(reinterpret_cast<BSTR>(p.interfaceGuid));
  // Snapshot to prove the two non-saving calls below leave the file untouched.
  const std::string configured = ReadDbFile("devices.cfg");

  char multi[] = "{00DA5BA0-2540-11d1-8110-00400534438D}";
  for (uint32_t save : {0u, 2u}) {
    DeviceParameters q{};
    q.saveToDatabase = save;
    q.bitrate = 99999;
    q.deviceAddress = 80;
    q.printerPort = 2;
    q.interfaceGuid = multi;
    EXPECT_EQ(SetDeviceParameters(ram, &q), 1);
    EXPECT_EQ(ReadDbFile("devices.cfg"), configured) << "save " << save;
  }
  DeviceParameters got{};
  ASSERT_EQ(GetDeviceParameters(ram, &got), 1);
  EXPECT_EQ(got.bitrate, 99999u);
  EXPECT_EQ(got.printerPort, 2);
  // q never set interfaceType, yet it reads back as 3, so the type follows the GUID given.
  EXPECT_EQ(got.interfaceType, 3);
  EXPECT_STREQ(got.interfaceGuid, multi);
  SysFreeString(reinterpret_cast<BSTR>(got.interfaceGuid));

  DeviceParameters s{};
  s.saveToDatabase = 1;
  s.bitrate = 99999;
  s.deviceAddress = 81;
  s.printerPort = 3;
  s.interfaceType = 3;  // stored as given: only Windows 9x writes the number back
  s.interfaceGuid = multi;
  EXPECT_EQ(SetDeviceParameters(ram, &s), 1);
  char value[64];
  VexReadAppString("RAM", "bitrate", value, sizeof value);
  // 99999 bit/s is stored in kbit/s by integer division: 99999 / 1000 = 99.
  EXPECT_STREQ(value, "99") << "kbit/s, truncated";
  VexReadAppString("RAM", "interfaceGUID", value, sizeof value);
  EXPECT_STREQ(value, multi);
  VexReadAppString("RAM", "interface", value, sizeof value);
  EXPECT_STREQ(value, "3");
  VexReadAppString("RAM", "printerport", value, sizeof value);
  EXPECT_STREQ(value, "3");
  VexReadAppString("Communication", "RAM", value, sizeof value);
  // The device address is stored in the Communication section in the same i-number form as the i80
  // of the first-use test.
  EXPECT_STREQ(value, "i81,");

  DeviceParameters bad{};
  bad.saveToDatabase = 1;
  bad.bitrate = 10;  // below the bus library's lowest rate
  bad.interfaceGuid = multi;
  // Snapshot after the saving call, so the refused call can be shown to write nothing.
  const std::string stored = ReadDbFile("devices.cfg");
  EXPECT_EQ(SetDeviceParameters(ram, &bad), 0);
  EXPECT_EQ(ReadDbFile("devices.cfg"), stored);
}

// With interfaceGuid left null, the stored GUID is picked from interfaceType; type 1 gives a GUID
// other than the configured type-2 one.
TEST_F(BusTransfers, NullGuidFollowsTheInterfaceNumber) {
  InitWith(kBusDevices);
  VexDeviceHandle ram = Handle("RAM");
  DeviceParameters q{};
  q.saveToDatabase = 1;
  q.bitrate = 100000;
  q.deviceAddress = 80;
  q.interfaceType = 1;
  q.printerPort = 1;
  EXPECT_EQ(SetDeviceParameters(ram, &q), 1);
  DeviceParameters got{};
  ASSERT_EQ(GetDeviceParameters(ram, &got), 1);
  EXPECT_EQ(got.interfaceType, 1);
  SysFreeString(reinterpret_cast<BSTR>(got.interfaceGuid));
  char value[64];
  VexReadAppString("RAM", "interfaceGUID", value, sizeof value);
  EXPECT_STREQ(value, "{9C6B80A0-61ED-11d2-A07C-0000F68A2A09}");
}

// The raw pair gives back 1044 after 1000 was set, while the VB pair returns 5000 as given.
TEST_F(BusTransfers, TimeoutsInMillisecondsAndMetrics) {
  InitWith(kBusDevices);
  VexDeviceHandle ram = Handle("RAM");
  int ms = 1000;
  EXPECT_EQ(SetTimeout(ram, &ms), 0);
  ms = 0;
  EXPECT_EQ(GetTimeout(ram, &ms), 0);
  EXPECT_EQ(ms, 1044);
  ms = 5000;
  EXPECT_EQ(VBSetTimeout("RAM", &ms), 0);
  EXPECT_EQ(VBGetTimeout("RAM", &ms), 0);
  EXPECT_EQ(ms, 5000);
  int value = -1;
  // Metric 2 reads 1000000 on this bus library. The Windows 9x tests use the same value to tell
  // which library a device is on.
  EXPECT_EQ(GetDriverMetrics(ram, 2, &value), 0);
  EXPECT_EQ(value, 1000000);
  EXPECT_EQ(VBGetDriverMetrics("RAM", 0, &value), 0);
  EXPECT_EQ(value, 0);
  int error = 0;
  boxes_.Script(IDYES);
  // An unknown device name returns 1 with a box, which the script answers Yes.
  EXPECT_EQ(VBGetDriverMetrics("NONE", 0, &value), 1);
  EXPECT_EQ(VBGetLastBusError("RAM", &error), 0);
  EXPECT_EQ(error, 0);
}

// Trace text lands in the log after NOTE exactly as given, so % sequences are never expanded.
// VBTracePrint puts a line break before its text.
TEST_F(BusTransfers, TraceTextIsNeverAFormat) {
  InitWith(kBusDevices);
  VexDeviceHandle ram = Handle("RAM");
  EXPECT_EQ(VexWrite(ram, kSub, 2), 2);
  PrintTraceString(0, "100% %s%n done");
  VBTracePrint("x");
  EXPECT_NE(Log().find("NOTE 100% %s%n done"), std::string::npos) << Log();
  EXPECT_NE(Log().find("NOTE \nx"), std::string::npos) << Log();
}

// A driver keeps the bitrate it got at first use, and editing the database alone does not reach
// it. After ReloadDatabase, the device reports the new 50 kbit/s as 50000.
TEST_F(BusTransfers, ReloadedDevicesConfigureTheirDriversAgain) {
  InitWith(kBusDevices);
  VexDeviceHandle ram = Handle("RAM");
  EXPECT_EQ(VexWrite(ram, kSub, 2), 2);
  ASSERT_NE(VexWriteAppString("RAM", "bitrate", "50"), 0);
  DeviceParameters p{};
  ASSERT_EQ(GetDeviceParameters(ram, &p), 1);
  EXPECT_EQ(p.bitrate, 100000u) << "the driver keeps what it was given at first use";
  SysFreeString(reinterpret_cast<BSTR>(p.interfaceGuid));
  ASSERT_EQ(ReloadDatabase(), 0);
  // The handle is taken afresh after the reload.
  ram = Handle("RAM");
  ASSERT_EQ(GetDeviceParameters(ram, &p), 1);
  EXPECT_EQ(p.bitrate, 50000u);
  SysFreeString(reinterpret_cast<BSTR>(p.interfaceGuid));
  EXPECT_EQ(VexWrite(ram, kSub, 2), 2);
}

TEST_F(BusTransfers, BusActivityIsReadAndCleared) {
  InitWith(kBusDevices);
  // Reading clears the flag, so this first call drops any activity from setup and the checks start
  // from 0.
  GetBusActivity();
  EXPECT_EQ(VexWrite(Handle("RAM"), kSub, 2), 2);
  EXPECT_EQ(GetBusActivity(), 1);
  EXPECT_EQ(GetBusActivity(), 0);
}

TEST_F(BusTransfers, BusmasterChoiceByName) {
  std::string cfg = kBusDevices;
  // Inserts device X with busmasters BM1 and BM2 right after the first line of kBusDevices.
  cfg.insert(cfg.find("\r\n") + 2, "X=s\"X\", s\"BM1,BM2\",\r\n");
  InitWith(cfg);
  int index = 0;
  BSTR name = VBIterateBusmasters("X", &index);
  EXPECT_STREQ(reinterpret_cast<char*>(name), "BM1");
  SysFreeString(name);
  EXPECT_EQ(index, 1);
  // An unlisted name returns 2 and keeps the selection; a listed one returns 0.
  EXPECT_EQ(VBSetupBusmaster("X", "BM9"), 2);
  EXPECT_EQ(VBSetupBusmaster("X", "BM2"), 0);
  name = VBGetCurrentBusmasterName("X");
  EXPECT_STREQ(reinterpret_cast<char*>(name), "BM2");
  SysFreeString(name);
  // RAM's busmaster reports I2C, while X's busmaster gives an empty BSTR.
  name = VBGetBusmasterType("RAM");
  EXPECT_STREQ(reinterpret_cast<char*>(name), "I2C");
  SysFreeString(name);
  name = VBGetBusmasterType("X");
  EXPECT_EQ(SysStringByteLen(name), 0u);
  SysFreeString(name);
}

// Registers three interfaces and checks that GetNextInterface walks them in the order
// RegEnumKeyExA gives, read first rather than assumed. It then looks up type names by GUID.
TEST_F(BusTransfers, InstalledInterfacesInRegistryOrder) {
  InitWith(kBusDevices);
  const char* keys[][2] = {{"{9C6B80A1-61ED-11d2-A07C-0000F68A2A09}", "SingleMaster"},
                           {"{00DA5BA0-2540-11d1-8110-00400534438D}", "MultiMaster"},
                           {"{9C6B80A0-61ED-11d2-A07C-0000F68A2A09}", "Hardwareless"}};
  for (auto& k : keys) {
    HKEY key;
    std::string path = std::string("Software\\Dravina\\I2C Drivers\\") + k[0];
    ASSERT_EQ(
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
        0);
    // The default value holds the type name; the length includes the terminating null.
    RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(k[1]), std::strlen(k[1]) + 1);
    // As the prefix installs them (other tests of the prefix read the driver file).
    RegSetValueExA(key, "FileName", 0, REG_SZ, reinterpret_cast<const BYTE*>("Ostrel32.DLL"), 13);
    RegCloseKey(key);
  }
  // The registry's own enumeration order.
  std::vector<std::string> expected;
  HKEY root;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Dravina\\I2C Drivers", 0, KEY_READ, &root), 0);
  for (DWORD i = 0;; ++i) {
    char name[256];
    DWORD size = sizeof name;
    if (RegEnumKeyExA(root, i, name, &size, nullptr, nullptr, nullptr, nullptr) != 0) break;
    expected.push_back(name);
  }
  RegCloseKey(root);
  // At least three, because keys from elsewhere may already sit under the same path.
  ASSERT_GE(expected.size(), 3u);

  std::vector<std::string> walked;
  // An empty buffer starts the walk; each call writes the next key name into it, and null ends the
  // loop.
  char buffer[64] = "";
  while (GetNextInterface(buffer) != nullptr) walked.push_back(buffer);
  EXPECT_EQ(walked, expected);

  BSTR empty = SysAllocStringByteLen("", 0);
  BSTR first = VBGetNextInterface(empty);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(first)), expected[0]) << "an empty text starts the walk";
  SysFreeString(first);
  SysFreeString(empty);

  char type[64] = "previous";
  // The call returns the buffer it was given. For an unregistered GUID it leaves the buffer's old
  // text in place.
  EXPECT_EQ(GetInterfaceTypeStr("{00DA5BA0-2540-11d1-8110-00400534438D}", type), type);
  EXPECT_STREQ(type, "MultiMaster");
  std::strcpy(type, "previous");
  EXPECT_EQ(GetInterfaceTypeStr("{00000000-0000-0000-0000-000000000000}", type), type);
  EXPECT_STREQ(type, "previous");
  // 38 is the GUID text's length without a terminator.
  BSTR guid = SysAllocStringByteLen("{9C6B80A0-61ED-11d2-A07C-0000F68A2A09}", 38);
  BSTR text = VBGetInterfaceTypeStr(guid);
  EXPECT_STREQ(reinterpret_cast<char*>(text), "Hardwareless");
  SysFreeString(text);
  SysFreeString(guid);
}

}  // namespace
