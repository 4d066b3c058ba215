#pragma once
// The drivers' seams over the simulated printer port: a simulated clock, the caller's
// buffers as registered regions, a configurable port finder and a counted mutex.

#include <cstdint>
#include <map>
#include <vector>

#include "driver_seams.h"
#include "printer_port.h"

namespace orvik::drivers::test {

class SimSeams {
 public:
  // `timeoutTicksPerSecond`: 1e9 (counter-like) or 1e7 (system-time-like).
  SimSeams(bench::SimClock& clock, bench::PrinterPort& port, uint64_t timeoutTicksPerSecond = 1000000000ull);

  const OrvikDriverSeams& Seams() const { return seams_; }

  // A caller buffer at a made-up caller address.
  uint32_t AddBuffer(std::vector<uint8_t>& bytes);
  void FailLocks(bool fail) { failLocks_ = fail; }

  // Discovery answers: parallel-port driver by port number, hardware description by controller.
  std::map<uint32_t, uint32_t> parallelDriver;
  std::map<uint32_t, uint32_t> hardwareDescription;
  std::vector<uint32_t> parallelDriverAsked;
  std::vector<uint32_t> hardwareDescriptionAsked;

  int locks = 0, releases = 0, acquires = 0, mutexReleases = 0;
  bool mutexHeld = false;
  int mutexErrors = 0;  // acquired twice or released while free
  uint64_t stalledUs = 0, delayedUs = 0;

 private:
  static uint8_t Read(void* c, uint32_t port);
  static void Write(void* c, uint32_t port, uint8_t value);
  static uint64_t Now(void* c);
  static uint64_t TimeoutNow(void* c);
  static void Stall(void* c, uint32_t us);
  static void Delay(void* c, uint32_t us);
  static uint8_t* Lock(void* c, uint32_t address, uint32_t length, void** handle);
  static void Release(void* c, void* handle);
  static uint32_t ParallelDriverBase(void* c, uint32_t port);
  static uint32_t HardwareDescriptionBase(void* c, uint32_t controller);
  static void Acquire(void* c);
  static void MutexRelease(void* c);

  bench::SimClock& clock_;
  bench::PrinterPort& port_;
  OrvikDriverSeams seams_;
  struct Region {
    uint8_t* data;
    uint32_t size;
  };
  std::map<uint32_t, Region> regions_;
  uint32_t nextAddress_ = 0x10000;
  bool failLocks_ = false;
  int handleTokens_[64] = {};
};

}  // namespace orvik::drivers::test
