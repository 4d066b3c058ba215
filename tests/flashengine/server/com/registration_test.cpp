// DllRegisterServer writes exactly the keys of "Flash.Sela" and registers FLASHLib;
// DllUnregisterServer removes them again.
#include <gtest/gtest.h>

#include "engine_test_support.h"

namespace orvik::test {
namespace {

// The class and type-library GUIDs that registration writes; the key paths checked under
// HKEY_CLASSES_ROOT are built from them.
constexpr const char* kClsid = "{129A4069-6FBC-49ED-B024-072089922EE2}";
constexpr const char* kLibid = "{90770C6C-138E-47B5-89AB-2A70DC3C8507}";

// Opens the key read-only just to test that it exists, and closes it at once when it does.
bool KeyExists(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// The value (default value when `name` is null) of a key under HKEY_CLASSES_ROOT.
std::string Value(const std::string& path, const char* name = nullptr) {
  HKEY key = nullptr;
  // A missing key or value returns a marker string instead of failing, so a mismatch shows up in
  // the EXPECT message.
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
  char data[1024] = {};
  // size is one less than the buffer, so the zeroed last byte always ends the string even if the
  // stored data has no terminator.
  DWORD size = sizeof data - 1, type = 0;
  LONG rc = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return "<no value>";
  return data;
}

std::string Lower(std::string s) {
  // The cast to unsigned char keeps tolower defined for bytes above 127. The path is compared
  // case-insensitively because the registry and the file system may spell it differently.
  for (char& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return s;
}

void ExpectRegistered() {
  const std::string classKey = std::string("CLSID\\") + kClsid;
  EXPECT_EQ(Value("Flash.Sela.1"), "Sela Class");
  EXPECT_EQ(Value("Flash.Sela.1\\CLSID"), kClsid);
  EXPECT_EQ(Value("Flash.Sela"), "Sela Class");
  EXPECT_EQ(Value("Flash.Sela\\CLSID"), kClsid);
  EXPECT_EQ(Value("Flash.Sela\\CurVer"), "Flash.Sela.1");
  EXPECT_EQ(Value(classKey), "Sela Class");
  EXPECT_EQ(Value(classKey + "\\ProgID"), "Flash.Sela.1");
  EXPECT_EQ(Value(classKey + "\\VersionIndependentProgID"), "Flash.Sela");
  EXPECT_TRUE(KeyExists(classKey + "\\Programmable"));
  // The in-process server path must point at the Flash.dll beside the test executable.
  EXPECT_EQ(Lower(Value(classKey + "\\InprocServer32")), Lower(InExeDir("Flash.dll")));
  EXPECT_EQ(Value(classKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(Value(classKey + "\\TypeLib"), kLibid);
  EXPECT_EQ(Value(std::string("TypeLib\\") + kLibid + "\\1.0"), "Flash 4.0 Type Library");
  // The dual interfaces are known to the automation marshaler.
  EXPECT_TRUE(KeyExists("Interface\\{35FFEFC6-515D-470B-B99E-BBD57FF66B8E}"));
  EXPECT_TRUE(KeyExists("Interface\\{0F22D4E4-69B0-4261-A44E-9450B1C11291}"));
  EXPECT_TRUE(KeyExists("Interface\\{E7336DD8-D734-45F0-B4FF-02966CD84E80}"));
}

TEST(Registration, RegisterWritesTheClassKeysAndTheTypeLibrary) {
  // This test registers nothing itself, so the keys must already exist when it runs.
  ExpectRegistered();
}

TEST(Registration, UnregisterRemovesWhatRegistrationWrote) {
  // The path is quoted so that regsvr32 reads a folder with blanks as one argument.
  const std::string dll = "\"" + InExeDir("Flash.dll") + "\"";
  ASSERT_EQ(RunProgram("regsvr32 /u /s " + dll), 0u);
  EXPECT_FALSE(KeyExists("Flash.Sela.1"));
  EXPECT_FALSE(KeyExists("Flash.Sela"));
  EXPECT_FALSE(KeyExists(std::string("CLSID\\") + kClsid));
  EXPECT_FALSE(KeyExists(std::string("TypeLib\\") + kLibid));
  // The CLSID root itself must survive, because unregistration removes only the class's own
  // subkeys.
  EXPECT_TRUE(KeyExists("CLSID"));
  CLSID clsid{};
  // With the ProgID keys gone, COM can no longer map the name to a CLSID.
  EXPECT_TRUE(FAILED(CLSIDFromProgID(L"Flash.Sela", &clsid)));

  // Registering again replaces a stale class key as a whole.
  ASSERT_EQ(
      RegSetValueA(HKEY_CLASSES_ROOT, (std::string("CLSID\\") + kClsid + "\\Stale").c_str(), REG_SZ, "x", 1),
      ERROR_SUCCESS);
  // A leftover subkey is planted first, and registering again must remove it, so the class key is
  // replaced rather than written over. This re-registration also restores the state that other
  // tests expect.
  ASSERT_EQ(RunProgram("regsvr32 /s " + dll), 0u);
  EXPECT_FALSE(KeyExists(std::string("CLSID\\") + kClsid + "\\Stale"));
  ExpectRegistered();
}

}  // namespace
}  // namespace orvik::test
