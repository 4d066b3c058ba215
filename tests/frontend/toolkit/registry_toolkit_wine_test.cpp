// The front end's registry and file toolkit against the real registry and file system of
// Wine: `cRegistry` on a scratch key of its own under HKEY_CURRENT_USER (removed before and
// after each test), the file helpers in folders of the test's own scratch folder. Values are
// seeded and checked with the registry functions directly.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine_bindings.h"
#include "file_helpers.h"
#include "program_folder.h"
#include "registry.h"
#include "text_convert.h"

namespace orvik::test {
namespace {

using frontend::cRegistry;
using frontend::RegistryValue;
using Bytes = std::vector<std::uint8_t>;

constexpr char kScratchKey[] = "Software\\ORVIK registry toolkit test";

// The file-system object needs COM on the test thread.
class ComEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
  void TearDown() override { CoUninitialize(); }
};
const auto* const kCom = ::testing::AddGlobalTestEnvironment(new ComEnvironment);

Bytes BytesOf(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

class RegistryToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SHDeleteKeyA(HKEY_CURRENT_USER, kScratchKey);
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kScratchKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                              nullptr),
              ERROR_SUCCESS);
    registry_.RootKey(HKEY_CURRENT_USER);
    registry_.Key(kScratchKey);
  }
  void TearDown() override {
    RegCloseKey(key_);
    EXPECT_EQ(SHDeleteKeyA(HKEY_CURRENT_USER, kScratchKey), static_cast<DWORD>(ERROR_SUCCESS));
  }

  void Put(const char* name, DWORD type, const Bytes& bytes) {
    ASSERT_EQ(RegSetValueExA(key_, name, 0, type, bytes.data(), static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
  }
  void MakeSubkey(const std::string& path) {
    HKEY child = nullptr;
    ASSERT_EQ(RegCreateKeyExA(key_, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(child);
  }
  // The stored type and bytes of a value; type REG_NONE and no bytes when it is missing.
  std::pair<DWORD, Bytes> Stored(const char* key, const char* name) {
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS)
      return {REG_NONE, {}};
    Bytes bytes(64);
    DWORD type = REG_NONE, size = static_cast<DWORD>(bytes.size());
    const LONG status = RegQueryValueExA(handle, name, nullptr, &type, bytes.data(), &size);
    RegCloseKey(handle);
    if (status != ERROR_SUCCESS) return {REG_NONE, {}};
    bytes.resize(size);
    return {type, bytes};
  }

  HKEY key_ = nullptr;
  cRegistry registry_;
};

// GetValue by stored type: texts without their final NUL, REG_EXPAND_SZ expanded, numbers
// as 32-bit, REG_DWORD_BIG_ENDIAN byte-reversed, any other type as its bytes.
TEST_F(RegistryToolkitTest, GetValueReadsEveryType) {
  SetEnvironmentVariableA("ORVIK_TOOLKIT_DIR", "C:\\orvik");
  struct Case {
    const char* name;
    DWORD type;
    Bytes stored;
    RegistryValue expected;
  };
  const Case cases[] = {
      {"three", REG_SZ, BytesOf(std::string("abc", 4)), std::string("abc")},
      {"", REG_SZ, BytesOf(std::string("def", 4)), std::string("def")},  // the key's default value
      {"emptyText", REG_SZ, BytesOf(std::string("", 1)), std::string()},
      {"expand", REG_EXPAND_SZ, BytesOf(std::string("%ORVIK_TOOLKIT_DIR%\\x", 22)),
       std::string("C:\\orvik\\x")},
      {"multi", REG_MULTI_SZ, BytesOf(std::string("a\0bc\0\0", 6)), std::string("a\0bc\0", 5)},
      {"dword", REG_DWORD, {0x78, 0x56, 0x34, 0x12}, std::int32_t{0x12345678}},
      {"allOnes", REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}, std::int32_t{-1}},
      {"bigEndian", REG_DWORD_BIG_ENDIAN, {0x00, 0x00, 0x01, 0x02}, std::int32_t{258}},
      {"binary", REG_BINARY, {1, 2, 3}, Bytes{1, 2, 3}},
      {"emptyBinary", REG_BINARY, {}, Bytes{}},
      {"qword", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}, Bytes{1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case& c : cases) Put(c.name, c.type, c.stored);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    registry_.ValueName(c.name);
    registry_.ValueType(0);
    registry_.Value(RegistryValue());
    EXPECT_TRUE(registry_.GetValue());
    EXPECT_EQ(registry_.ValueType(), c.type);
    EXPECT_EQ(registry_.Value(), c.expected);
  }
}

// A value that does not exist, in an existing or a missing key, is no failure: True, the
// default value, and the type as it was.
TEST_F(RegistryToolkitTest, GetValueOfMissingValueGivesTheDefault) {
  for (const std::string& key : {std::string(kScratchKey), std::string(kScratchKey) + "\\missing"}) {
    for (const RegistryValue& fallback : {RegistryValue(), RegistryValue(std::string("fallback"))}) {
      SCOPED_TRACE(key);
      registry_.Key(key);
      registry_.ValueName("absent");
      registry_.ValueType(REG_BINARY);
      registry_.Value(std::int32_t{7});
      registry_.DefaultValue(fallback);
      EXPECT_TRUE(registry_.GetValue());
      EXPECT_EQ(registry_.Value(), fallback);
      EXPECT_EQ(registry_.ValueType(), static_cast<DWORD>(REG_BINARY));
    }
  }
}

// SetValue by ValueType: 1 and 2 a text with its NUL, 3 a byte array, 4 and 5 a 16- or
// 32-bit number as a 4-byte REG_DWORD; a value that does not fit, and any other type, fail
// and write nothing.
TEST_F(RegistryToolkitTest, SetValueWritesTypesOneToFive) {
  const Bytes ten = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  struct Case {
    const char* name;
    DWORD type;
    RegistryValue value;
    bool ok;
    DWORD storedType;
    Bytes stored;
  };
  const Case cases[] = {
      {"text", REG_SZ, std::string("abc"), true, REG_SZ, BytesOf(std::string("abc", 4))},
      {"emptyText", REG_SZ, RegistryValue(), true, REG_SZ, Bytes{0}},
      {"numberText", REG_SZ, std::int16_t{-12}, true, REG_SZ, BytesOf(std::string("-12", 4))},
      {"expand", REG_EXPAND_SZ, std::string("%PATH%"), true, REG_EXPAND_SZ,
       BytesOf(std::string("%PATH%", 7))},
      {"bytesAsText", REG_SZ, ten, false, REG_NONE, {}},
      {"binary", REG_BINARY, ten, true, REG_BINARY, ten},
      {"textAsBinary", REG_BINARY, std::string("abc"), false, REG_NONE, {}},
      {"long", REG_DWORD, std::int32_t{258}, true, REG_DWORD, {0x02, 0x01, 0x00, 0x00}},
      {"integer", REG_DWORD, std::int16_t{-2}, true, REG_DWORD, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"bigEndian", REG_DWORD_BIG_ENDIAN, std::int32_t{258}, true, REG_DWORD, {0x02, 0x01, 0x00, 0x00}},
      {"textAsNumber", REG_DWORD, std::string("1"), false, REG_NONE, {}},
      {"link", REG_LINK, std::string("abc"), false, REG_NONE, {}},
      {"multi", REG_MULTI_SZ, std::string("abc"), false, REG_NONE, {}},
      {"qword", REG_QWORD, std::int32_t{1}, false, REG_NONE, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    registry_.ValueName(c.name);
    registry_.ValueType(c.type);
    registry_.Value(c.value);
    EXPECT_EQ(registry_.SetValue(), c.ok);
    const auto [type, bytes] = Stored(kScratchKey, c.name);
    EXPECT_EQ(type, c.storedType);
    EXPECT_EQ(bytes, c.stored);
  }
  // The 10-byte array reads back as written.
  registry_.ValueName("binary");
  ASSERT_TRUE(registry_.GetValue());
  EXPECT_EQ(registry_.Value(), RegistryValue(ten));
}

// SetValue creates its key (and the keys above it) when they are missing; a root that is
// not set fails.
TEST_F(RegistryToolkitTest, SetValueCreatesItsKey) {
  const std::string deep = std::string(kScratchKey) + "\\new\\deeper";
  registry_.Key(deep);
  registry_.ValueName("n");
  registry_.ValueType(REG_DWORD);
  registry_.Value(std::int32_t{1});
  EXPECT_TRUE(registry_.SetValue());
  EXPECT_EQ(Stored(deep.c_str(), "n").first, static_cast<DWORD>(REG_DWORD));
  cRegistry rootless;
  rootless.Key(kScratchKey);
  rootless.ValueType(REG_DWORD);
  rootless.Value(std::int32_t{1});
  EXPECT_FALSE(rootless.SetValue());
}

// KeyExists, CreateKey and DeleteKey on `Key` alone (empty subkey) or on `Key` + "\" + subkey.
TEST_F(RegistryToolkitTest, KeysExistAreCreatedAndDeleted) {
  MakeSubkey("child");
  EXPECT_TRUE(registry_.KeyExists(""));
  EXPECT_TRUE(registry_.KeyExists("child"));
  EXPECT_FALSE(registry_.KeyExists("made"));
  EXPECT_TRUE(registry_.CreateKey("made"));
  EXPECT_TRUE(registry_.KeyExists("made"));
  EXPECT_TRUE(registry_.CreateKey("made"));  // an existing key opens
  EXPECT_TRUE(registry_.DeleteKey("made"));
  EXPECT_FALSE(registry_.KeyExists("made"));
  EXPECT_FALSE(registry_.DeleteKey("made"));

  cRegistry other;
  other.RootKey(HKEY_CURRENT_USER);
  other.Key(std::string(kScratchKey) + "\\child");
  EXPECT_TRUE(other.KeyExists(""));
  EXPECT_TRUE(other.DeleteKey(""));
  EXPECT_FALSE(other.KeyExists(""));
  EXPECT_FALSE(registry_.KeyExists("child"));
  EXPECT_TRUE(other.CreateKey(""));
  EXPECT_TRUE(registry_.KeyExists("child"));
}

TEST_F(RegistryToolkitTest, DeleteValueRemovesOnlyAnExistingValue) {
  Put("gone", REG_SZ, BytesOf(std::string("x", 2)));
  registry_.ValueName("gone");
  EXPECT_TRUE(registry_.DeleteValue());
  EXPECT_EQ(Stored(kScratchKey, "gone").first, static_cast<DWORD>(REG_NONE));
  EXPECT_FALSE(registry_.DeleteValue());
  registry_.Key(std::string(kScratchKey) + "\\missing");
  EXPECT_FALSE(registry_.DeleteValue());
}

// The enumerations clear the array first and give every name once, counted.
TEST_F(RegistryToolkitTest, EnumeratesSubkeysAndValueNames) {
  for (const char* name : {"one", "two", "a much longer subkey name"}) MakeSubkey(name);
  MakeSubkey("one\\grandchild");  // not a subkey of the key itself
  Put("", REG_SZ, BytesOf(std::string("d", 2)));
  Put("v", REG_DWORD, {1, 0, 0, 0});
  Put("a rather long value name", REG_BINARY, {1});

  auto sorted = [](std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
  };
  std::vector<std::string> names = {"stale"};
  EXPECT_EQ(registry_.EnumSubKeys(names), 3);
  EXPECT_EQ(sorted(names), (std::vector<std::string>{"a much longer subkey name", "one", "two"}));
  names = {"stale"};
  EXPECT_EQ(registry_.EnumValueNames(names), 3);
  EXPECT_EQ(sorted(names), (std::vector<std::string>{"", "a rather long value name", "v"}));

  for (const char* empty : {"\\two", "\\missing"}) {  // no subkeys and no values; no key at all
    SCOPED_TRACE(empty);
    registry_.Key(std::string(kScratchKey) + empty);
    names = {"stale"};
    EXPECT_EQ(registry_.EnumSubKeys(names), 0);
    EXPECT_TRUE(names.empty());
    names = {"stale"};
    EXPECT_EQ(registry_.EnumValueNames(names), 0);
    EXPECT_TRUE(names.empty());
  }
}

TEST_F(RegistryToolkitTest, ExpandsEnvironmentStrings) {
  SetEnvironmentVariableA("ORVIK_TOOLKIT_DIR", "C:\\orvik");
  SetEnvironmentVariableA("ORVIK_TOOLKIT_UNSET", nullptr);
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"%ORVIK_TOOLKIT_DIR%\\bin", "C:\\orvik\\bin"},
      {"%ORVIK_TOOLKIT_UNSET%", "%ORVIK_TOOLKIT_UNSET%"},
  };
  for (const auto& c : cases) EXPECT_EQ(registry_.p_ExpandEnvString(c.text), c.expected) << c.text;
}

// ------------------------------------------------------------------------------------------
// File helpers, in folders below the test's scratch folder.

std::wstring Scratch(const std::string& name) {
  return frontend::Widen(InProgramFolder(name));
}

void MakeFolder(const std::wstring& path) {
  CreateDirectoryW(path.c_str(), nullptr);
}

void MakeFile(const std::wstring& path) {
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
}

TEST(FileHelpersTest, FilesAndFoldersExist) {
  const std::wstring folder = Scratch("exists.dir");
  MakeFolder(folder);
  MakeFile(folder + L"\\file.txt");
  EXPECT_TRUE(frontend::FileExists(folder + L"\\file.txt"));
  EXPECT_FALSE(frontend::FileExists(folder));
  EXPECT_FALSE(frontend::FileExists(folder + L"\\missing.txt"));
  EXPECT_FALSE(frontend::FileExists(L""));
  EXPECT_TRUE(frontend::FolderExists(folder));
  EXPECT_FALSE(frontend::FolderExists(folder + L"\\file.txt"));
  EXPECT_FALSE(frontend::FolderExists(folder + L"\\missing"));
}

TEST(FileHelpersTest, SplitsPaths) {
  const struct {
    const wchar_t* path;
    const wchar_t* extension;
    const wchar_t* name;
  } cases[] = {
      {L"C:\\Logs\\Flash001.ALF", L"ALF", L"Flash001.ALF"},
      {L"C:\\Files\\Image.Hex", L"Hex", L"Image.Hex"},
      {L"archive.tar.gz", L"gz", L"archive.tar.gz"},
      {L"C:\\dir.d\\noextension", L"", L"noextension"},
      {L"C:\\dir\\", L"", L""},
      {L"", L"", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(frontend::GetFileExtension(c.path), c.extension) << frontend::Narrow(c.path);
    EXPECT_EQ(frontend::GetFileNameOnly(c.path), c.name) << frontend::Narrow(c.path);
  }
}

// Full paths joined by CR LF with nothing after the last; files only; a missing folder
// raises the file-system object's error.
TEST(FileHelpersTest, ListsFolderFiles) {
  EXPECT_EQ(frontend::ListFolderFiles(L""), L"");
  const std::wstring folder = Scratch("list");
  MakeFolder(folder);
  MakeFolder(folder + L"\\sub");
  EXPECT_EQ(frontend::ListFolderFiles(folder), L"");
  MakeFile(folder + L"\\only.txt");
  EXPECT_EQ(frontend::ListFolderFiles(folder), folder + L"\\only.txt");
  MakeFile(folder + L"\\second.bin");
  const std::wstring both = frontend::ListFolderFiles(folder);
  EXPECT_TRUE(both == folder + L"\\only.txt\r\n" + folder + L"\\second.bin" ||
              both == folder + L"\\second.bin\r\n" + folder + L"\\only.txt")
      << frontend::Narrow(both);
  EXPECT_THROW(frontend::ListFolderFiles(folder + L"\\missing"), frontend::ComFailure);
}

// An archive is "Flash", more, and the extension "ALF", both case-sensitive, anywhere in
// the listing.
TEST(FileHelpersTest, FindsArchivedLogs) {
  const struct {
    const char* folder;
    std::vector<const wchar_t*> files;
    bool archived;
  } cases[] = {
      {"logs.none", {}, false},
      {"logs.one", {L"Flash001.ALF"}, true},
      {"logs.lower", {L"flash001.alf"}, false},
      {"logs.further", {L"Flash001.ALF.bak"}, false},
      {"logs.many", {L"a.txt", L"b.hex", L"Flash.log", L"Flash007.ALF"}, true},
  };
  for (const auto& c : cases) {
    const std::wstring folder = Scratch(c.folder);
    MakeFolder(folder);
    for (const wchar_t* file : c.files) MakeFile(folder + L"\\" + file);
    EXPECT_EQ(frontend::HasArchivedLogs(folder), c.archived) << c.folder;
  }
  EXPECT_FALSE(frontend::HasArchivedLogs(Scratch("logs.missing")));
}

// Wine reports Windows NT unless the program is set up as a Windows 9x one.
TEST(FileHelpersTest, PlatformIsWindowsNt) {
  EXPECT_EQ(frontend::GetWindowsPlatform(), 3);
}

}  // namespace
}  // namespace orvik::test
