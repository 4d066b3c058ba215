// The library instance: reference counting, database paths, texts, boxes and handles.
#include "library_fixture.h"

#include <cstring>

namespace {

// A minimal devices.cfg with one Devices key SELA holding three text fields and one Communication
// entry for the same key. InitWith writes it to the folder as devices.cfg, and Handle("SELA") and
// GetRegisterDevices look up the key SELA.
const char kSela[] =
    "[Devices]\r\nSELA=s\"SELA\", s\"I2CParallel\", s\"Standard\",\r\n"
    "[Communication]\r\nSELA=i41,\r\n";

using LibraryInstance = LibraryTest;

// Initialisation is counted: the second init returns 0 but keeps the first database. Each init
// needs its own free. Once the count reaches zero, both free calls return 13, which GetErrorText
// maps to "The module was not initialized".
TEST_F(LibraryInstance, ReferenceCountingAndTheSecondInitKeepsTheFirstPath) {
  InitWith(kSela);
  // The second folder really exists, so the first path is kept even though the second one would
  // have been usable.
  CreateDirectoryA(Path("other").c_str(), nullptr);
  EXPECT_EQ(VexInitializeEx(1, Path("other").c_str()), 0);
  EXPECT_EQ(std::string(GetDatabaseName()), Path("devices.cfg"));
  EXPECT_EQ(VexFreeEx(), 0);
  // One free takes the count from two to one, so the instance and its database name are still
  // there.
  EXPECT_NE(GetDatabaseName(), nullptr) << "still initialised after one of two frees";
  EXPECT_EQ(VexFreeEx(), 0);
  EXPECT_EQ(GetDatabaseName(), nullptr);
  EXPECT_EQ(VexFreeEx(), 13);
  EXPECT_EQ(VexFree(), 13);
  EXPECT_TRUE(boxes_.Seen().empty());
}

// A folder given without its trailing backslash and the devices.cfg file given directly resolve to
// the same folder and file. GetDatabasePath always reports the folder with its backslash.
TEST_F(LibraryInstance, DirectoryPathWithoutBackslashAndTheFilePathGiveTheSameDatabase) {
  WriteDbFile("devices.cfg", kSela);
  // dir_ always ends with a backslash, so dropping its last character gives the bare folder, such
  // as C:\x\db instead of C:\x\db\.
  std::string directory = dir_.substr(0, dir_.size() - 1);
  ASSERT_EQ(VexInitializeEx(1, directory.c_str()), 0);
  const char* path = nullptr;
  ASSERT_EQ(GetDatabasePath(&path), 0);
  EXPECT_EQ(std::string(path), dir_);
  EXPECT_EQ(std::string(GetDatabaseName()), dir_ + "devices.cfg");
  ASSERT_EQ(VexFreeEx(), 0);

  // The second road gives the file itself through VexInitialize. The folder part of that file must
  // come back as the database path.
  ASSERT_EQ(VexInitialize(1, Path("devices.cfg").c_str()), 0);
  ASSERT_EQ(GetDatabasePath(&path), 0);
  EXPECT_EQ(std::string(path), dir_);
  // The BSTR is read through char*, so it must hold single-byte text followed by a zero. A
  // wide-character copy would report twice dir_.size() as its byte length.
  BSTR ole = VBGetDatabasePath();
  EXPECT_EQ(std::string(reinterpret_cast<char*>(ole)), dir_);
  EXPECT_EQ(SysStringByteLen(ole), dir_.size()) << "8-bit text allocated by byte length";
  SysFreeString(ole);
}

// A name without a folder is resolved against the current directory at init time. The stored name
// is then absolute and no longer depends on the current directory.
TEST_F(LibraryInstance, BareFileNameIsMadeAbsolute) {
  WriteDbFile("devices.cfg", kSela);
  char cwd[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, cwd);
  SetCurrentDirectoryA(dir_.c_str());
  int result = VexInitializeEx(1, "devices.cfg");
  // The working directory is restored before the ASSERT, because a failing ASSERT returns at once
  // and would leave the process inside the test folder.
  SetCurrentDirectoryA(cwd);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(std::string(GetDatabaseName()), dir_ + "devices.cfg");
  const char* path = nullptr;
  GetDatabasePath(&path);
  EXPECT_EQ(std::string(path), dir_);
  // Handle expects error 0, so finding SELA proves that the relative name really opened the file
  // in dir_.
  Handle("SELA");  // the entries are found in that file
}

// A path that does not exist is taken as a folder. The init returns 1 and shows one box, but the
// instance still counts as initialised. Later lookups fail with the same code 1, and one free is
// still owed.
TEST_F(LibraryInstance, MissingDatabaseGivesOneAndTheBoxButStaysInitialised) {
  // Yes keeps boxes on. The check-box test shows that No turns them off for the following errors.
  boxes_.Script(IDYES);
  EXPECT_EQ(VexInitializeEx(1, Path("nowhere").c_str()), 1);
  ASSERT_EQ(boxes_.Seen().size(), 1u);
  EXPECT_EQ(boxes_.Seen()[0].text,
            ErrorBoxText("Could not open configurationfile: " + Path("nowhere") + "\n"));
  EXPECT_EQ(boxes_.Seen()[0].caption, "Error") << "the system's default caption";
  // Even though nothing exists there, the name is built as folder plus devices.cfg.
  EXPECT_EQ(std::string(GetDatabaseName()), Path("nowhere\\devices.cfg"));
  int error = -1;
  boxes_.Script(IDYES);
  // With no database loaded, the lookup returns handle 0 and reports code 1, and a second box
  // names the missing device.
  EXPECT_EQ(GetDeviceHandle("SELA", &error), 0u);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(boxes_.Seen().back().text, ErrorBoxText("Could not find configuration for SELA"));
  EXPECT_EQ(VexFreeEx(), 0);
  // The first free returns 0 and the second returns 13, which proves that the failed init was
  // counted exactly once.
  EXPECT_EQ(VexFreeEx(), 13);
}

// A box switch of 0 at init hides the box while the result stays 1. The fixture's teardown
// releases the instance this leaves behind.
TEST_F(LibraryInstance, MissingDatabaseWithBoxesOffShowsNothing) {
  EXPECT_EQ(VexInitializeEx(0, Path("nowhere").c_str()), 1);
  EXPECT_TRUE(boxes_.Seen().empty());
}

// Code 19, the one right after 18, is already unknown. So are negative codes and large codes.
TEST_F(LibraryInstance, ErrorTextsAndVersions) {
  EXPECT_STREQ(GetErrorText(0), "No Errors");
  EXPECT_STREQ(GetErrorText(13), "The module was not initialized");
  for (int code : {19, -1, 1000}) EXPECT_STREQ(GetErrorText(code), "Unknown error");
  BSTR ole = VBGetErrorText(1);
  EXPECT_STREQ(reinterpret_cast<char*>(ole), "Configuration file missing, unreadable or without an entry");
  SysFreeString(ole);
  EXPECT_EQ(GetVexMajorVersion(), 4);
  EXPECT_EQ(GetVexMinorVersion(), 8);
}

// Without an instance, each call either returns 13 or a neutral value such as 0, null or an empty
// text. The later checks show that none of them keeps any state.
TEST_F(LibraryInstance, NotInitialised) {
  int error = -1;
  EXPECT_EQ(GetDeviceHandle("SELA", &error), 0u);
  EXPECT_EQ(error, 13);
  // A null error pointer is accepted when the lookup fails.
  EXPECT_EQ(GetDeviceHandle("SELA", nullptr), 0u);
  EXPECT_EQ(ReloadDatabase(), 13);
  const char* path = nullptr;
  EXPECT_EQ(GetDatabasePath(&path), 13);
  EXPECT_EQ(VexGetParentWindow(), nullptr);
  // The setter is ignored without an instance, so the getter still returns null afterwards.
  VexSetParentWindow(reinterpret_cast<HWND>(0x1234));
  EXPECT_EQ(VexGetParentWindow(), nullptr);
  EXPECT_EQ(VexWriteAppString("A", "b", "c"), 0);
  // The buffer starts as "x", so the check below sees whether the read cleared it.
  char buffer[16] = "x";
  EXPECT_EQ(VexReadAppString("A", "b", buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  BSTR ole = VBGetDatabasePath();
  EXPECT_EQ(SysStringByteLen(ole), 0u);
  SysFreeString(ole);
  // These two calls have no result to check; the test only needs them to return without an
  // instance.
  VexLoadValues();
  VexSaveValues();
}

// With an instance, the parent window is stored as given. A successful write returns nonzero. A
// read returns the text length, for example 3 for "100". A missing key returns 0 and leaves the
// buffer empty.
TEST_F(LibraryInstance, ParentWindowAndAppStrings) {
  InitWith(kSela);
  VexSetParentWindow(reinterpret_cast<HWND>(0x1234));
  EXPECT_EQ(VexGetParentWindow(), reinterpret_cast<HWND>(0x1234));
  EXPECT_NE(VexWriteAppString("SELA", "bitrate", "100"), 0);
  char buffer[8] = "";
  EXPECT_EQ(VexReadAppString("SELA", "bitrate", buffer, sizeof buffer), 3);
  EXPECT_STREQ(buffer, "100");
  EXPECT_EQ(VexReadAppString("SELA", "missing", buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
}

// A capacity of 1 or less, a null buffer or a null path makes the text exports return 0. In those
// cases they write not even a terminating zero, which is why "xyz" is still intact afterwards.
TEST_F(LibraryInstance, TextExportsWithoutRoomWriteNothing) {
  InitWith(kSela);
  char buffer[4] = {'x', 'y', 'z', 0};
  EXPECT_EQ(VexReadAppString("Devices", "SELA", buffer, 1), 0);
  EXPECT_EQ(VexReadAppString("Devices", "SELA", buffer, 0), 0);
  EXPECT_EQ(VexReadAppString("Devices", "SELA", buffer, -5), 0);
  EXPECT_STREQ(buffer, "xyz");
  EXPECT_EQ(VexReadAppString("Devices", "SELA", nullptr, 100), 0);
  EXPECT_EQ(GetRegisterDevices(Path("devices.cfg").c_str(), buffer, 1), 0);
  EXPECT_EQ(GetRegisterDevices(Path("devices.cfg").c_str(), nullptr, 100), 0);
  // Four bytes would be enough room here, but the null file path alone already makes the call
  // return 0.
  EXPECT_EQ(GetRegisterDevices(nullptr, buffer, 4), 0);
  EXPECT_STREQ(buffer, "xyz");
  // 18 is the code whose text is "Invalid Parameter".
  EXPECT_EQ(GetDatabasePath(nullptr), 18);
}

// GetRegisterDevices reads the Devices keys of any file, without initialising the library. It
// writes a list of names, each ending in a zero, plus a final zero. It returns the count without
// that final zero: "SELA\0" is 5 and "QZ_4418\0" is 8, so 13.
TEST_F(LibraryInstance, RegisterDevicesListsTheKeysOfAnyDatabase) {
  WriteDbFile("any.cfg", "[Devices]\r\nSELA=s\"SELA\",\r\nQZ_4418=s\"QZ_4418\",\r\n");
  char buffer[64];
  // Filling with '#' exposes any byte that is not written. Comparing 14 bytes checks the final
  // zero at index 13.
  std::memset(buffer, '#', sizeof buffer);
  int n = GetRegisterDevices(Path("any.cfg").c_str(), buffer, sizeof buffer);
  EXPECT_EQ(n, 13);
  EXPECT_EQ(std::string(buffer, 14), std::string("SELA\0QZ_4418\0", 13) + '\0');
  EXPECT_EQ(GetRegisterDevices(Path("missing.cfg").c_str(), buffer, sizeof buffer), 0);
}

// An invalid handle such as 0 raises the "Invalid device handle" box and reads as 0. Answering No
// to such a box turns boxes off, so the next invalid handle shows nothing.
TEST_F(LibraryInstance, HandleCheckBoxAndItsDontShowAgainAnswer) {
  InitWith(kSela);
  boxes_.Script(IDYES);
  EXPECT_EQ(GetMessageBoxOnErrors(0), 0);
  ASSERT_EQ(boxes_.Seen().size(), 1u);
  EXPECT_EQ(boxes_.Seen()[0].text, ErrorBoxText("Invalid device handle"));
  boxes_.Script(IDNO);  // do not show the next one
  // This bogus handle raises the second box, which the script answers with No.
  MessageBoxOnErrors(0x12345678, 0);
  EXPECT_EQ(boxes_.Seen().size(), 2u);
  EXPECT_EQ(GetMessageBoxOnErrors(0xDEAD), 0);
  EXPECT_EQ(boxes_.Seen().size(), 2u) << "boxes are off after No";
}

// ReloadDatabase makes old handles invalid, and a new lookup gives a different handle. A full
// release followed by a new init also rejects handles of the earlier instance.
TEST_F(LibraryInstance, StaleHandlesAfterReloadAndAfterTheLastFree) {
  InitWith(kSela);
  VexDeviceHandle before = Handle("SELA");
  // A valid handle reads the box switch, which InitWith turned on.
  EXPECT_EQ(GetMessageBoxOnErrors(before), 1);
  EXPECT_EQ(Handle("SELA"), before) << "the same device until reloaded";
  ASSERT_EQ(ReloadDatabase(), 0);
  boxes_.Script(IDYES);
  EXPECT_EQ(GetMessageBoxOnErrors(before), 0);
  ASSERT_EQ(boxes_.Seen().size(), 1u);
  EXPECT_EQ(boxes_.Seen()[0].text, ErrorBoxText("Invalid device handle"));
  VexDeviceHandle after = Handle("SELA");
  EXPECT_NE(after, before);
  EXPECT_EQ(GetMessageBoxOnErrors(after), 1);

  // The count drops to zero here, so the next InitWith builds a new instance rather than reusing
  // this one.
  ASSERT_EQ(VexFreeEx(), 0);
  InitWith(kSela);
  boxes_.Script(IDYES);
  EXPECT_EQ(GetMessageBoxOnErrors(after), 0) << "a handle of a released instance";
  EXPECT_EQ(boxes_.Seen().size(), 2u);
}

// One process-wide box switch serves all devices. Turning it off by SELA's device name reads 0
// through the other device's handle, and the reverse holds too.
TEST_F(LibraryInstance, MessageBoxSwitchIsOneForTheWholeProcess) {
  InitWith("[Devices]\r\nSELA=s\"SELA\", s\"I2CParallel\",\r\nQZ_4418=s\"QZ_4418\", s\"I2CParallel\",\r\n");
  VexDeviceHandle sela = Handle("SELA");
  // This variant takes the device name instead of a handle.
  MsgBoxOnErrors("QZ_4418", 0);
  EXPECT_EQ(GetMessageBoxOnErrors(sela), 0);
  MessageBoxOnErrors(sela, 1);
  EXPECT_EQ(GetMessageBoxOnErrors(Handle("QZ_4418")), 1);
}

}  // namespace

namespace {

// Pointers to address 8, which cannot be read, are caught. A bad name gives handle 0 with error
// 18. A bad error pointer also gives handle 0, even for the valid name SELA.
TEST_F(LibraryTest, GetDeviceHandleCatchesFaults) {
  WriteDbFile("devices.cfg", "[Devices]\r\nSELA=s\"SELA\", s\"I2CParallel\",\r\n");
  ASSERT_EQ(VexInitializeEx(1, Path("devices.cfg").c_str()), 0);
  int error = 0;
  EXPECT_EQ(GetDeviceHandle(reinterpret_cast<const char*>(8), &error), 0u);
  EXPECT_EQ(error, 18);
  EXPECT_EQ(GetDeviceHandle("SELA", reinterpret_cast<int*>(8)), 0u);
  // Handle expects error 0, so a normal lookup still works after the two caught faults.
  EXPECT_NE(Handle("SELA"), 0u) << "the library works on after a caught fault";
}

TEST_F(LibraryTest, SaveValuesWritesAPersistencyFileForEveryDevice) {
  WriteDbFile(
      "devices.cfg",
      "[Devices]\r\nSELA=s\"SELA\", s\"I2CParallel\",\r\nQZ_4418=s\"QZ_4418\", s\"I2CParallel\",\r\n");
  ASSERT_EQ(VexInitializeEx(1, Path("devices.cfg").c_str()), 0);
  VexLoadValues();  // builds every device (their register files are missing: no registers)
  EXPECT_TRUE(boxes_.Seen().empty());
  VexSaveValues();
  EXPECT_NE(GetFileAttributesA(Path("SELA.val").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesA(Path("QZ_4418.val").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace

namespace {

// There are 80 keys of 15 or 16 characters each. With their terminators they make 10 × 16 + 70 ×
// 17 = 1350 characters. Checking the last key, DEVICE_NUMBER_79, shows that the list was not cut
// short.
TEST_F(LibraryTest, LoadAndSaveValuesReachEveryDeviceOfALongList) {
  std::string cfg = "[Devices]\r\n";
  for (int i = 0; i < 80; ++i) cfg += "DEVICE_NUMBER_" + std::to_string(i) + "=s\"D\", s\"I2CParallel\",\r\n";
  WriteDbFile("devices.cfg", cfg);  // the key list is far longer than 512 characters
  ASSERT_EQ(VexInitializeEx(1, Path("devices.cfg").c_str()), 0);
  VexLoadValues();
  VexSaveValues();
  EXPECT_NE(GetFileAttributesA(Path("DEVICE_NUMBER_79.val").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(boxes_.Seen().empty());
}

}  // namespace
