#pragma once
// The folder of the running test program: orvik_wine_test copies the program and its FILES
// into a scratch folder of its own, so that folder is "the host program's directory" of
// everything the test loads.
#include <string>

namespace orvik::test {

// Without a trailing backslash, such as "Z:\...\scratch\flash_vex_link_test".
std::string ProgramFolder();
// ProgramFolder() + "\" + name.
std::string InProgramFolder(const std::string& name);

}  // namespace orvik::test
