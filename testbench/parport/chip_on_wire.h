#pragma once
// Puts a byte-level bench chip (testbench/chips) on the wire: the slave side of I2C bit by
// bit, with 7-bit or 10-bit addressing, acknowledge, and optional clock stretching after
// every acknowledge clock.

#include <cstdint>

#include "bench_chip.h"
#include "wire_bus.h"

namespace orvik::bench {

class ChipOnWire : public WireDevice {
 public:
  // `address`: 0..0x7F (7-bit) or 0x80..0x3FF (10-bit).
  ChipOnWire(WireBus& bus, uint16_t address, BenchChip& chip);

  // Holds SCL low for this long after the falling edge of every acknowledge clock.
  void SetStretchNs(uint64_t ns) { stretchNs_ = ns; }

  void OnLines(WireBus& bus, WireLevels before, WireLevels now, uint64_t ns) override;
  void OnTime(WireBus& bus, uint64_t ns) override;

  uint64_t Starts() const { return starts_; }
  uint64_t Stops() const { return stops_; }

 private:
  enum class State { kIdle, kAddress, kAddress2, kReceive, kTransmit, kIgnore };
  void OnStart(WireBus& bus, uint64_t ns);
  void OnStop(WireBus& bus, uint64_t ns);
  void OnRise(WireLevels now);
  void OnFall(WireBus& bus, uint64_t ns);
  void ByteReceived(WireBus& bus, uint64_t ns);
  void SetSda(WireBus& bus, bool low, uint64_t ns);
  void StartTransmit(WireBus& bus, uint64_t ns);

  int driver_;
  uint16_t address_;
  BenchChip& chip_;
  State state_ = State::kIdle;
  unsigned bit_ = 0;  // rising edges of the current byte (9: acknowledge clock high)
  uint8_t shift_ = 0;
  bool acking_ = false;  // driving the acknowledge of a received byte
  bool ackDecided_ = false;
  bool readAfterAck_ = false;
  bool selected_ = false;  // took part in the transfer since the last stop
  bool tenBitSelected_ = false;
  bool masterAcked_ = false;
  uint8_t txByte_ = 0;
  bool sdaLow_ = false;
  uint64_t stretchNs_ = 0;
  uint64_t releaseSclAt_ = 0;
  bool holdingScl_ = false;
  uint64_t starts_ = 0, stops_ = 0;
};

}  // namespace orvik::bench
