#pragma once
// The COM servers Orvik.exe creates at start-up (the engine Flash.dll and the VexScriptX
// stand-in), registered from the test program's folder for the whole test run.
#include <gtest/gtest.h>

#include <string>

#include "engine_test_support.h"

namespace orvik::test {

class FrontEndServers : public ::testing::Environment {
 public:
  void SetUp() override {
    for (const char* server : {"Flash.dll", "VexScriptX.dll"})
      ASSERT_EQ(RunProgram("regsvr32 /s \"" + InExeDir(server) + "\""), 0u) << "regsvr32 " << server;
  }
  void TearDown() override {
    for (const char* server : {"VexScriptX.dll", "Flash.dll"})
      RunProgram("regsvr32 /u /s \"" + InExeDir(server) + "\"");
  }
};

}  // namespace orvik::test
