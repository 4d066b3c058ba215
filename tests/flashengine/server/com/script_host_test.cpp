// The type library serves automation clients: Wine's script host runs a VBScript that
// creates "Flash.Sela" and calls its methods by name.
#include <gtest/gtest.h>

#include "engine_test_support.h"
#include "text_lines.h"

namespace orvik::test {
namespace {

TEST(ScriptHost, VbscriptCreatesTheEngineAndCallsItByName) {
  // The script host runs from the scratch folder, so the engine finds its files there.
  char system[MAX_PATH] = {};
  GetSystemDirectoryA(system, MAX_PATH);
  const std::string host = InExeDir("cscript.exe");
  ASSERT_TRUE(CopyFileA((std::string(system) + "\\cscript.exe").c_str(), host.c_str(), FALSE));
  std::string output;
  const DWORD code = RunProgram("\"" + host + "\" //nologo \"" + InExeDir("flash_sela.vbs") + "\"", &output);
  EXPECT_EQ(code, 0u) << output;
  const std::vector<std::string> lines = NonEmptyLines(output);
  const std::vector<std::string> expected = {
      "4.1.0",
      "The selected interface does not support this functionality.",
      "Function GetErrorMessage is not implemented for error number 21.",
      "7",
      "66",
  };
  EXPECT_EQ(lines, expected) << output;
}

}  // namespace
}  // namespace orvik::test
