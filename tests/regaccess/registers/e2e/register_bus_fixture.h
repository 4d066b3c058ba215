#pragma once
// The register exports end to end: a database with the device REGS (register file
// REGS.rgt beside the test program) on the test bench's register RAM chip at address 80,
// reached through the stand-in "Ostrel32.DLL".
#include <string>
#include <vector>

#include "bench_control.h"
#include "library_fixture.h"
#include "vexapi32_registers.h"

// REGS: the register RAM chip at 80 (one subaddress byte); NOBUS: the same register file
// on a device without busmaster.
extern const char kRegsDevices[];

class RegisterBusTest : public LibraryTest {
 protected:
  void SetUp() override;
  // Initialises the library with kRegsDevices and REGS.rgt; the log starts empty.
  void Init();
  VexRegisterHandle Reg(const char* name);
  // The bench's transfer log since the last reset, then resets it.
  std::string TakeLog();
  void Preload(uint8_t address, std::vector<uint8_t> bytes);
  std::vector<uint8_t> Chip(uint8_t address, uint32_t length);

  VexDeviceHandle regs_ = 0;
  orvik::bench::BenchControl bench_;
};
