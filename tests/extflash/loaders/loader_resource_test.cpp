// The shipped library carries both loader programs: resources "LOADERC" and "LOADERMM" of type
// "HEX" (looked up as the library does, "LoaderC" and "LoaderMM"), each the CR LF Intel-HEX
// text of an image contiguous from 0 and at most 1024 bytes, equal to the built file.

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "loader_image.h"

namespace orvik::loadertest {
namespace {

std::string FileText(const std::string& unixPath) {
  std::ifstream in("Z:" + unixPath, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(LoaderResources, TheLibraryCarriesBothImages) {
  HMODULE library = LoadLibraryExA("Ardo_Ifc_Vex.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(library, nullptr) << GetLastError();
  struct Image {
    const char* name;
    const char* built;
  };
  for (const Image& image : {Image{"LoaderC", ORVIK_LOADER_HEX_C}, Image{"LoaderMM", ORVIK_LOADER_HEX_M}}) {
    HRSRC resource = FindResourceA(library, image.name, "HEX");
    ASSERT_NE(resource, nullptr) << image.name;
    const DWORD size = SizeofResource(library, resource);
    const char* data = static_cast<const char*>(LockResource(LoadResource(library, resource)));
    ASSERT_NE(data, nullptr) << image.name;
    const std::string text(data, size);
    const LoaderImage parsed = ParseLoaderHex(text);
    EXPECT_EQ(parsed.error, "") << image.name;
    EXPECT_GT(parsed.bytes.size(), 256u) << image.name;
    EXPECT_LE(parsed.bytes.size(), 1024u) << image.name;
    EXPECT_EQ(text, FileText(image.built)) << image.name;
  }
  FreeLibrary(library);
}

}  // namespace
}  // namespace orvik::loadertest
