/*
 * Provides two faulty wire devices that act on SCL falling edges. StuckSdaDevice holds SDA low
 * until it has counted a given number of falls. SdaIntruder, after a start, pulls SDA low for one
 * bit time at a chosen fall.
 */
#include "wire_faults.h"

namespace orvik::bench {

void StuckSdaDevice::Arm(WireBus& bus, unsigned clocks, uint64_t ns) {
  remaining_ = clocks;
  // Arming with 0 clocks releases SDA immediately.
  bus.Drive(driver_, false, clocks > 0, ns);
}

void StuckSdaDevice::OnLines(WireBus& bus, WireLevels before, WireLevels now, uint64_t ns) {
  if (remaining_ == 0 || !(before.scl && !now.scl)) return;
  if (--remaining_ == 0) bus.Drive(driver_, false, false, ns);
}

void SdaIntruder::OnLines(WireBus& bus, WireLevels before, WireLevels now, uint64_t ns) {
  if (armedBit_ == 0) return;
  if (before.scl && now.scl && before.sda && !now.sda && !driving_) {
    falls_ = 0;  // a start
    started_ = true;
    return;
  }
  if (!started_ || !(before.scl && !now.scl)) return;
  ++falls_;
  if (driving_) {
    driving_ = false;
    // One-shot: clearing armedBit_ keeps the intruder idle until Arm is called again.
    armedBit_ = 0;
    bus.Drive(driver_, false, false, ns);
  } else if (falls_ == armedBit_) {
    driving_ = true;
    intervened_ = true;
    bus.Drive(driver_, false, true, ns);
  }
}

}  // namespace orvik::bench
