// A client of vexapi32.dll as other programs build one: its own header and its import
// library, nothing else.  On i686 the WINAPI declarations make the calls reference the
// decorated names (`_GetErrorText@4`); the import library must bind them to the plain-name
// exports, so the program links, imports the plain names and its calls reach the DLL.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>

#include "vexapi32.h"

namespace {

// The names this program imports from the DLL, read from its own import table.
std::set<std::string> ImportedNames(const char* dllName) {
  const auto* base = reinterpret_cast<const BYTE*>(GetModuleHandleA(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  std::set<std::string> names;
  for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name != 0;
       ++d) {
    if (lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), dllName) != 0) continue;
    for (auto* t = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
         t->u1.AddressOfData; ++t) {
      if (IMAGE_SNAP_BY_ORDINAL(t->u1.Ordinal)) continue;
      names.insert(reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + t->u1.AddressOfData)->Name);
    }
  }
  return names;
}

// An export of the loaded DLL by its plain name, as a typed function pointer.
template <typename Fn>
Fn Export(HMODULE dll, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
}

}  // namespace

TEST(VexApiImportLibrary, ImportsThePlainNamesAndCallsReachTheLibrary) {
  const std::set<std::string> names = ImportedNames("vexapi32.dll");
  EXPECT_EQ(names, (std::set<std::string>{"GetErrorText", "GetVexMajorVersion", "GetVexMinorVersion"}));

  const HMODULE dll = GetModuleHandleA("vexapi32.dll");
  ASSERT_NE(dll, nullptr);
  const auto text = Export<const char*(WINAPI*)(int)>(dll, "GetErrorText");
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(GetErrorText(1), text(1));
  const auto major = Export<short(WINAPI*)()>(dll, "GetVexMajorVersion");
  const auto minor = Export<short(WINAPI*)()>(dll, "GetVexMinorVersion");
  ASSERT_NE(major, nullptr);
  ASSERT_NE(minor, nullptr);
  EXPECT_EQ(GetVexMajorVersion(), major());
  EXPECT_EQ(GetVexMinorVersion(), minor());
}
