#pragma once
// The register model's bus: the device's current busmaster (its Write and Read, under the
// bus lock, with its error box), with a failed transfer told apart from a short one.
#include "register_bus.h"

namespace orvik::regaccess {

class CBusmaster;

class BusmasterRegisterBus : public RegisterBus {
 public:
  // This bus aimed at the busmaster, or null when there is none.
  RegisterBus* For(CBusmaster* busmaster) {
    busmaster_ = busmaster;
    return busmaster != nullptr ? this : nullptr;
  }
  bool Write(const uint8_t* sub, uint16_t subLen, const uint8_t* data, uint16_t len) override;
  bool Read(const uint8_t* sub, uint16_t subLen, uint8_t* buffer, uint16_t len) override;

 private:
  CBusmaster* busmaster_ = nullptr;
};

}  // namespace orvik::regaccess
