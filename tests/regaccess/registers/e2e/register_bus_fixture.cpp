/*
 * Builds the register end-to-end fixture. SetUp checks the bench and gives it a bus plus a
 * 256-byte RAM chip at address 80 with one subaddress byte. It then copies REGS.rgt from the
 * working directory into the database. Init starts the library with the device table and clears
 * the transfer log, so each test sees only its own traffic.
 */
#include "register_bus_fixture.h"

#include <fstream>
#include <sstream>

// REGS has communication entry 80, an I2C busmaster and its own [REGS] section. NOBUS uses the
// same register file with no busmaster entry.
const char kRegsDevices[] =
    "[Devices]\r\n"
    "REGS=s\"REGS\", s\"I2CParallel\", s\"Standard\",\r\n"
    "NOBUS=s\"REGS\", i5,\r\n"
    "[Communication]\r\n"
    "REGS=i80,\r\n"
    "[Busmaster]\r\n"
    "REGS=s\"I2C\",\r\n"
    "[REGS]\r\n"
    "bitrate=100\r\n"
    "interface=2\r\n"
    "interfaceGUID={9C6B80A1-61ED-11d2-A07C-0000F68A2A09}\r\n"
    "printerport=1\r\n";

namespace {
const char kBenchConfig[] =
    "[Bus]\nMinBitrate=1000\nMaxBitrate=1000000\n"
    "[Chip 80]\nModel=ram\nSubaddressBytes=1\nSize=256\nFill=0x00\n";

// A missing or unreadable file yields an empty string, which SetUp reports as a failed assertion.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

void RegisterBusTest::SetUp() {
  LibraryTest::SetUp();
  ASSERT_TRUE(bench_.Ok()) << "the stand-in Ostrel32.DLL beside the test";
  ASSERT_TRUE(bench_.LoadConfig(kBenchConfig)) << bench_.LastError();
  std::string rgt = ReadFile("REGS.rgt");
  ASSERT_FALSE(rgt.empty()) << "REGS.rgt beside the test";
  WriteDbFile("REGS.rgt", rgt);
}

void RegisterBusTest::Init() {
  InitWith(kRegsDevices);
  regs_ = Handle("REGS");
  bench_.ResetLog();
}

VexRegisterHandle RegisterBusTest::Reg(const char* name) {
  VexRegisterHandle h = DNReg(regs_, name);
  EXPECT_NE(h, 0u) << name;
  return h;
}

std::string RegisterBusTest::TakeLog() {
  std::string log = bench_.LogText();
  bench_.ResetLog();
  return log;
}

void RegisterBusTest::Preload(uint8_t address, std::vector<uint8_t> bytes) {
  ASSERT_EQ(bench_.WriteMemory(80, "mem", address, bytes), bytes.size());
  bench_.ResetLog();
}

std::vector<uint8_t> RegisterBusTest::Chip(uint8_t address, uint32_t length) {
  return bench_.ReadMemory(80, "mem", address, length);
}
