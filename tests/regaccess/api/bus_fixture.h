#pragma once
// A database of devices on the test bench's simulated bus, reached through the stand-in
// "Ostrel32.DLL" beside the test program.
#include "bench_control.h"
#include "library_fixture.h"

// RAM: register RAM with a 2-byte subaddress at address 80; NOCHIP: nothing answers at 99.
extern const char kBusDevices[];
extern const char kBenchConfig[];

class BusTest : public LibraryTest {
 protected:
  void SetUp() override;
  // The transfer log as text (one line per transfer).
  std::string Log() { return bench_.LogText(); }

  orvik::bench::BenchControl bench_;
};
