#include "busmaster_register_bus.h"

#include "busmaster.h"

namespace orvik::regaccess {
namespace {
// A transfer with data went through when the busmaster moved the whole length.  A command
// (subaddress alone) moves no data bytes, so its outcome is the bus library's error
// number after it; without a driver nothing was sent.
bool WentThrough(CBusmaster* busmaster, uint16_t asked, uint16_t moved) {
  if (asked > 0) return moved == asked;
  return busmaster->HasDriver() && busmaster->GetLastError() == 0;
}
}  // namespace

bool BusmasterRegisterBus::Write(const uint8_t* sub, uint16_t subLen, const uint8_t* data, uint16_t len) {
  if (busmaster_ == nullptr) return false;
  return WentThrough(busmaster_, len, busmaster_->Write(sub, subLen, data, len));
}

bool BusmasterRegisterBus::Read(const uint8_t* sub, uint16_t subLen, uint8_t* buffer, uint16_t len) {
  if (busmaster_ == nullptr) return false;
  return WentThrough(busmaster_, len, busmaster_->Read(sub, subLen, buffer, len));
}

}  // namespace orvik::regaccess
