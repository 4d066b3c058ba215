/*
 * Sets up and tears down each scaler test and provides helpers that work on files in the test
 * executable's own folder. SetUp first checks the bench, then writes the base devices.cfg, then
 * creates the library and checks that it loaded. TearDown clears the progress callback and calls
 * Exit only when the library loaded, then releases it. The remaining helpers build the caller's
 * record, run Init through it, and reduce the bench log to its transfer lines.
 */
#include "scaler_fixture.h"

#include <fstream>
#include <sstream>

namespace orvik::extflash::test {

// Every line ends in CRLF, including the last, so text appended by WriteDevicesCfg starts on a
// line of its own.
const char kScalerDevicesCfg[] =
    "[Devices]\r\n"
    "QZ_4418=s\"QZ_4418\", s\"I2CParallel\", s\"Standard\",\r\n"
    "[Communication]\r\n"
    "QZ_4418=i75\r\n"
    "[QZ_4418]\r\n"
    "bitrate=100\r\n"
    "printerport=1\r\n"
    "interface=0\r\n"
    "interfaceGUID={9C6B80A1-61ED-11d2-A07C-0000F68A2A09}\r\n";

void ScalerFixture::SetUp() {
  // A failed ASSERT returns from SetUp at once, so devices.cfg is not written and the library is
  // not created.
  ASSERT_TRUE(bench_.Ok()) << "the stand-in Ostrel32.DLL beside the test";
  WriteDevicesCfg();
  ardo_ = std::make_unique<ArdoLibrary>();
  ASSERT_TRUE(ardo_->Ok()) << "Ardo_Ifc_Vex.dll with its 16 exports beside the test";
}

void ScalerFixture::TearDown() {
  // The library is called only when it loaded; the callback is cleared before Exit.
  if (ardo_ && ardo_->Ok()) {
    ardo_->SetProgressCallback(nullptr);
    ardo_->Exit();
  }
  ardo_.reset();
}

std::string ScalerFixture::ProgramFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder = path;
  // With no backslash, find_last_of gives npos, and npos + 1 wraps to 0, so the result is an empty
  // string.
  return folder.substr(0, folder.find_last_of('\\') + 1);
}

void ScalerFixture::WriteProgramFile(const std::string& name, const std::string& content) {
  // trunc replaces any earlier content, so a second WriteDevicesCfg overwrites the first rather
  // than adding to it.
  std::ofstream out(ProgramFolder() + name, std::ios::binary | std::ios::trunc);
  out << content;
}

std::string ScalerFixture::ReadProgramFile(const std::string& name) {
  std::ifstream in(ProgramFolder() + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void ScalerFixture::WriteDevicesCfg(const std::string& extra) {
  WriteProgramFile("devices.cfg", std::string(kScalerDevicesCfg) + extra);
}

DeviceParameters ScalerFixture::CallerRecord(std::uint16_t ddcAddress, std::uint32_t bitrate) {
  // Value-initialised, so every field not set below is zero.
  DeviceParameters record{};
  record.bitrate = bitrate;
  record.deviceAddress = ddcAddress;
  record.printerPort = 1;
  return record;
}

std::uint8_t ScalerFixture::Init(std::uint16_t ddcAddress, std::uint32_t bitrate) {
  DeviceParameters record = CallerRecord(ddcAddress, bitrate);
  return ardo_->Init("SingleMaster", &record, 0);
}

std::vector<std::string> ScalerFixture::LogLines() {
  std::vector<std::string> lines;
  std::istringstream text(bench_.LogText());
  std::string line;
  while (std::getline(text, line)) {
    // rfind with position 0 only matches at the start, so lines not beginning with '#' are
    // skipped.
    if (line.rfind("#", 0) != 0) continue;
    // Drops everything up to the first space, so "#3 READ" becomes "READ"; with no space, npos + 1
    // is 0 and the whole line is kept.
    lines.push_back(line.substr(line.find(' ') + 1));
  }
  return lines;
}

}  // namespace orvik::extflash::test
