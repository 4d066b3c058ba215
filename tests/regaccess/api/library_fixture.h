#pragma once
// A fresh database folder per test, the message-box answerer of the test thread, and the
// library released completely after each test.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "message_box_answerer.h"
#include "vexapi32.h"

class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a file of the database folder (name relative to it).
  void WriteDbFile(const std::string& name, const std::string& content) const;
  std::string ReadDbFile(const std::string& name) const;
  // Path of a file in the database folder.
  std::string Path(const std::string& name) const { return dir_ + name; }
  // Writes devices.cfg and initialises the library with it (boxes on); expects 0.
  void InitWith(const std::string& devicesCfg);
  // The handle of a device, expecting error 0.
  VexDeviceHandle Handle(const char* name);

  std::string dir_;  // ends with a backslash
  orvik::test::MessageBoxAnswerer boxes_;
};

// The texts of the library's error box for a message.
std::string ErrorBoxText(const std::string& message);
