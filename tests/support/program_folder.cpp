/*
 * Builds paths beside the running test executable from its module path.
 */
#include "program_folder.h"

#include <windows.h>

namespace orvik::test {

std::string ProgramFolder() {
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  const std::string text(path, length);
  // Cuts at the last backslash, so the result has no trailing backslash; a path with none comes
  // back whole.
  return text.substr(0, text.find_last_of('\\'));
}

std::string InProgramFolder(const std::string& name) {
  return ProgramFolder() + "\\" + name;
}

}  // namespace orvik::test
