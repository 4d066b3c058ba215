#include "wire_bus.h"

namespace orvik::bench {

int WireBus::AddDriver() {
  drivers_.push_back(Drives());
  return static_cast<int>(drivers_.size()) - 1;
}

void WireBus::Drive(int driver, bool sclLow, bool sdaLow, uint64_t ns) {
  drivers_[driver].sclLow = sclLow;
  drivers_[driver].sdaLow = sdaLow;
  Settle(ns);
}

void WireBus::DriveScl(int driver, bool low, uint64_t ns) {
  Drive(driver, low, drivers_[driver].sdaLow, ns);
}

void WireBus::DriveSda(int driver, bool low, uint64_t ns) {
  Drive(driver, drivers_[driver].sclLow, low, ns);
}

void WireBus::AdvanceTo(uint64_t ns) {
  for (WireDevice* d : devices_) d->OnTime(*this, ns);
}

// Recomputes the wired-AND levels; devices that answer a change trigger another round.
void WireBus::Settle(uint64_t ns) {
  if (settling_) return;
  settling_ = true;
  for (;;) {
    WireLevels next;
    for (const Drives& d : drivers_) {
      if (d.sclLow) next.scl = false;
      if (d.sdaLow) next.sda = false;
    }
    if (next.scl == levels_.scl && next.sda == levels_.sda) break;
    WireLevels before = levels_;
    // One line at a time, SCL first: simultaneous changes are seen in that order.
    if (next.scl != levels_.scl) {
      levels_.scl = next.scl;
    } else {
      levels_.sda = next.sda;
    }
    edges_.push_back({ns, levels_.scl, levels_.sda});
    settling_ = false;
    for (WireDevice* d : devices_) d->OnLines(*this, before, levels_, ns);
    settling_ = true;
  }
  settling_ = false;
}

}  // namespace orvik::bench
