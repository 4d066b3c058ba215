#pragma once
// Misbehaving devices on the wire: a slave left holding SDA low in the middle of a byte,
// and a second master that wins arbitration.

#include <cstdint>

#include "wire_bus.h"

namespace orvik::bench {

// Holds SDA low from Arm() until it has seen `clocks` falling SCL edges.
class StuckSdaDevice : public WireDevice {
 public:
  explicit StuckSdaDevice(WireBus& bus) : driver_(bus.AddDriver()) {}
  void Arm(WireBus& bus, unsigned clocks, uint64_t ns);
  void OnLines(WireBus& bus, WireLevels before, WireLevels now, uint64_t ns) override;
  bool Holding() const { return remaining_ > 0; }

 private:
  int driver_;
  unsigned remaining_ = 0;
};

// A second master sending a byte with more leading zeros: after the `bit`-th SCL falling
// edge following a start it drives SDA low for one bit time (until the next falling edge).
class SdaIntruder : public WireDevice {
 public:
  explicit SdaIntruder(WireBus& bus) : driver_(bus.AddDriver()) {}
  void Arm(unsigned bit) { armedBit_ = bit; }
  void OnLines(WireBus& bus, WireLevels before, WireLevels now, uint64_t ns) override;
  bool Intervened() const { return intervened_; }

 private:
  int driver_;
  unsigned armedBit_ = 0;  // 0: idle
  unsigned falls_ = 0;
  bool driving_ = false;
  bool started_ = false;
  bool intervened_ = false;
};

}  // namespace orvik::bench
