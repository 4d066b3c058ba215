#pragma once
// A program folder with devices.cfg (the scaler device "QZ_4418" at 75 on the single-master
// interface), the simulated bus of the stand-in "Ostrel32.DLL" beside the test, and the
// library loaded afresh for each test.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "ardo_library.h"
#include "bench_control.h"
#include "message_box_answerer.h"

namespace orvik::extflash::test {

extern const char kScalerDevicesCfg[];

class ScalerFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The program folder (the test's own), ending with a backslash.
  static std::string ProgramFolder();
  static void WriteProgramFile(const std::string& name, const std::string& content);
  static std::string ReadProgramFile(const std::string& name);
  // devices.cfg with extra text appended (an [ISP] section, say).
  static void WriteDevicesCfg(const std::string& extra = "");

  // The caller's record as the front end passes it: bit rate, printer port and the 8-bit
  // DDC address (0: detect).
  static DeviceParameters CallerRecord(std::uint16_t ddcAddress, std::uint32_t bitrate = 100000);
  std::uint8_t Init(std::uint16_t ddcAddress, std::uint32_t bitrate = 100000);

  // Transfers of the bench log as "#n KIND addr w=.. r=.. outcome" lines, numbers removed.
  std::vector<std::string> LogLines();

  orvik::bench::BenchControl bench_;
  std::unique_ptr<ArdoLibrary> ardo_;
  orvik::test::MessageBoxAnswerer boxes_;
};

}  // namespace orvik::extflash::test
