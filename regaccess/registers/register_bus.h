#pragma once
// The bus side that memory blocks move their bytes over: the device's current busmaster.
// Kept abstract so the register model runs against a recording fake in unit tests and
// against the library's busmaster in the DLL.
#include <cstdint>

namespace orvik::regaccess {

class RegisterBus {
 public:
  virtual ~RegisterBus() = default;
  // One I2C write to the device: the subaddress bytes (subLen may be 0), then the data
  // bytes (len may be 0: a command that sends its subaddress alone).
  // Returns true when the bus carried the whole transfer.
  virtual bool Write(const uint8_t* sub, uint16_t subLen, const uint8_t* data, uint16_t len) = 0;
  // Reads len bytes; when subLen is not 0 the subaddress is written first, followed by a
  // repeated start.  Returns true when the bus carried the whole transfer.
  virtual bool Read(const uint8_t* sub, uint16_t subLen, uint8_t* buffer, uint16_t len) = 0;
};

}  // namespace orvik::regaccess
