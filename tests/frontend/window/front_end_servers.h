#pragma once
// The COM servers Orvik.exe creates (the engine Flash.dll and the VexScriptX stand-in at
// start-up, the bus-properties component VexBusProperties.dll for the I2C configuration),
// registered from the test program's folder for the whole test run, as on a user's machine.
#include <gtest/gtest.h>

#include <string>

#include "engine_test_support.h"

namespace orvik::test {

class FrontEndServers : public ::testing::Environment {
 public:
  void SetUp() override {
    for (const char* server : {"Flash.dll", "VexScriptX.dll", "VexBusProperties.dll"})
      ASSERT_EQ(RunProgram("regsvr32 /s \"" + InExeDir(server) + "\""), 0u) << "regsvr32 " << server;
  }
  void TearDown() override {
    for (const char* server : {"VexBusProperties.dll", "VexScriptX.dll", "Flash.dll"})
      RunProgram("regsvr32 /u /s \"" + InExeDir(server) + "\"");
  }
};

}  // namespace orvik::test
