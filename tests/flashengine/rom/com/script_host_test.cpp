// Automation clients of "Flash.ISP" and "Flash.ISPExtended": Wine's script host runs a
// VBScript that creates both by ProgID and calls them by name through the type library.
#include <gtest/gtest.h>

#include <sstream>

#include "engine_test_support.h"

namespace orvik::test {
namespace {

TEST(IspScriptHost, VbscriptCreatesBothClassesAndCallsThemByName) {
  char system[MAX_PATH] = {};
  GetSystemDirectoryA(system, MAX_PATH);
  const std::string host = InExeDir("cscript.exe");
  ASSERT_TRUE(CopyFileA((std::string(system) + "\\cscript.exe").c_str(), host.c_str(), FALSE));
  std::string output;
  const DWORD code = RunProgram("\"" + host + "\" //nologo \"" + InExeDir("flash_isp.vbs") + "\"", &output);
  EXPECT_EQ(code, 0u) << output;
  std::vector<std::string> lines;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  const std::vector<std::string> expected = {
      "7",   // Mirell type 9 refused
      "79",  // no valid type: IISP's kind-2 check refuses
      "4.1.0",
      "62",  // type 19 selected; no HEX file to read
      "79",  // a device method of IISPExtended with a ROM type
      "The selected interface does not support this functionality.",
  };
  EXPECT_EQ(lines, expected) << output;
}

}  // namespace
}  // namespace orvik::test
