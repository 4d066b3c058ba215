/*
 * Gives each test its own numbered database folder under the working directory, and writes and
 * reads files there byte for byte. It initialises the library on a devices.cfg placed there and,
 * in TearDown, frees library references until VexFreeEx stops returning 0.
 */
#include "library_fixture.h"

#include <fstream>
#include <sstream>

void LibraryTest::SetUp() {
  // Counts up across tests in the process. CreateDirectoryA's result is unchecked, so an existing
  // folder of the same name is reused.
  static int serial = 0;
  char cwd[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, cwd);
  dir_ = std::string(cwd) + "\\db" + std::to_string(++serial) + "\\";
  CreateDirectoryA(dir_.c_str(), nullptr);
}

void LibraryTest::TearDown() {
  // Repeats while VexFreeEx returns 0, so every initialisation the test left open is released.
  while (VexFreeEx() == 0) {
  }
}

void LibraryTest::WriteDbFile(const std::string& name, const std::string& content) const {
  // Binary mode writes the \r\n line ends exactly as given.
  std::ofstream out(Path(name), std::ios::binary);
  out << content;
}

std::string LibraryTest::ReadDbFile(const std::string& name) const {
  std::ifstream in(Path(name), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void LibraryTest::InitWith(const std::string& devicesCfg) {
  WriteDbFile("devices.cfg", devicesCfg);
  ASSERT_EQ(VexInitializeEx(1, Path("devices.cfg").c_str()), 0);
}

VexDeviceHandle LibraryTest::Handle(const char* name) {
  int error = -1;
  VexDeviceHandle h = GetDeviceHandle(name, &error);
  EXPECT_EQ(error, 0) << name;
  EXPECT_NE(h, 0u) << name;
  return h;
}

std::string ErrorBoxText(const std::string& message) {
  return message + "\n\nDisplay this box the next time an\nError has been found ?\n";
}
