#pragma once
// The simulated I2C bus: chips at 7-bit addresses, transfers with acknowledge and NACK,
// the transfer log with virtual wire time, and fault injection.
//
// Not thread-safe: the owner serialises calls.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "bench_chip.h"
#include "fault_injector.h"
#include "transfer.h"
#include "transfer_log.h"
#include "wire_timing.h"

namespace orvik::bench {

class I2cBus {
 public:
  I2cBus() = default;

  // Puts a chip at a 7-bit address (replacing one there); false for an address above 127.
  bool Attach(uint8_t address, std::unique_ptr<BenchChip> chip);
  BenchChip* Chip(uint8_t address) const;
  void RemoveAll() { chips_.clear(); }

  void SetTiming(const WireTiming& timing) { timing_ = timing; }
  const WireTiming& Timing() const { return timing_; }
  // A monotonic host clock in nanoseconds: the time that passes between transfers then
  // advances the bus clock too.  Without one only transfers and AdvanceIdle() do.
  void SetHostClock(std::function<uint64_t()> clock);
  void AdvanceIdle(uint64_t ns) { clockNs_ += ns; }
  uint64_t ClockNs();
  uint64_t WireTimeNs() const { return wireNs_; }

  TransferResult Transfer(const TransferRequest& request);
  void Note(const std::string& text);

  TransferLog& Log() { return log_; }
  const TransferLog& Log() const { return log_; }
  // Empties the log and restarts the transfer numbering and the wire time.
  void ResetLog();
  uint64_t TransferCount() const { return transfers_; }

  FaultInjector& Faults() { return faults_; }
  // Arms a fault: transfer faults go to the injector, stuck faults into the chip.
  // Returns the fault id, 0 with `error` set on failure.
  uint32_t ArmFault(const FaultRule& rule, std::string& error);

 private:
  void SyncHostClock();

  std::map<uint8_t, std::unique_ptr<BenchChip>> chips_;
  WireTiming timing_;
  std::function<uint64_t()> hostClock_;
  uint64_t lastHostNs_ = 0;
  uint64_t clockNs_ = 0;
  uint64_t wireNs_ = 0;
  uint64_t transfers_ = 0;
  TransferLog log_;
  FaultInjector faults_;
};

}  // namespace orvik::bench
