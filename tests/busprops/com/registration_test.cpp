// DllRegisterServer writes the keys of "VexBusProperties.Application" and registers the
// type library; DllUnregisterServer removes them again.
#include <gtest/gtest.h>

#include "bus_properties_support.h"

namespace orvik::test {
namespace {

// Any open failure, not only a missing key, reads as false.
bool KeyExists(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// With name null, the key's default value is read. The markers "<no key>" and "<no value>" make a
// failed EXPECT_EQ show which part was missing. The zeroed buffer and the size minus one keep a
// terminating zero even when the stored string lacks one.
std::string Value(const std::string& path, const char* name = nullptr) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
  char data[1024] = {};
  DWORD size = sizeof data - 1;
  LONG rc = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? data : "<no value>";
}

// Used so that the InprocServer32 path compares without regard to letter case.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return s;
}

// Both tests share these checks: the version-independent ProgID, the versioned ProgID, the class
// key, the type library and the interface key.
void ExpectRegistered() {
  const std::string classKey = std::string("CLSID\\") + kBusPropertiesClsid;
  EXPECT_EQ(Value("VexBusProperties.Application\\CLSID"), kBusPropertiesClsid);
  EXPECT_EQ(Value("VexBusProperties.Application\\CurVer"), "VexBusProperties.Application.1");
  EXPECT_EQ(Value("VexBusProperties.Application.1\\CLSID"), kBusPropertiesClsid);
  EXPECT_EQ(Value(classKey + "\\ProgID"), "VexBusProperties.Application.1");
  EXPECT_EQ(Value(classKey + "\\VersionIndependentProgID"), "VexBusProperties.Application");
  EXPECT_EQ(Lower(Value(classKey + "\\InprocServer32")), Lower(InExeDir("VexBusProperties.dll")));
  EXPECT_EQ(Value(classKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(Value(classKey + "\\TypeLib"), kBusPropertiesLibid);
  EXPECT_TRUE(KeyExists(std::string("TypeLib\\") + kBusPropertiesLibid + "\\17.0"));  // 23.0 in hex
  // The dual interface is known to the automation marshaler.
  EXPECT_EQ(Value(std::string("Interface\\") + kApplicationIid), "_Application");
  EXPECT_TRUE(KeyExists(std::string("Interface\\") + kApplicationIid + "\\ProxyStubClsid32"));
}

TEST(Registration, RegisterWritesTheClassKeysAndTheTypeLibrary) {
  ExpectRegistered();
}

// The environment registered the DLL once for the whole run, so this test registers it again and
// rechecks. A failed EXPECT_FALSE does not stop it, but if the first ASSERT fails, the DLL stays
// unregistered.
TEST(Registration, UnregisterRemovesWhatRegistrationWrote) {
  const std::string dll = "\"" + InExeDir("VexBusProperties.dll") + "\"";
  ASSERT_EQ(RunProgram("regsvr32 /u /s " + dll), 0u);
  EXPECT_FALSE(KeyExists("VexBusProperties.Application"));
  EXPECT_FALSE(KeyExists("VexBusProperties.Application.1"));
  EXPECT_FALSE(KeyExists(std::string("CLSID\\") + kBusPropertiesClsid));
  EXPECT_FALSE(KeyExists(std::string("TypeLib\\") + kBusPropertiesLibid));
  ASSERT_EQ(RunProgram("regsvr32 /s " + dll), 0u);
  ExpectRegistered();
}

}  // namespace
}  // namespace orvik::test
