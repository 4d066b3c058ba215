#pragma once
// What a ROM device object needs from the engine context that owns it: the bus link and
// the family's configured ISP entry code.  The context (FlashContext) implements it and
// outlives the device; natively the test bench's adapter plays the context.

#include <cstdint>

#include "device_bus.h"

namespace orvik::flash {

class RomDeviceHost {
 public:
  virtual ~RomDeviceHost() = default;

  // The bus link of the context (its VexLink); every bus message of the device goes here.
  virtual DeviceBus& Bus() = 0;

  // The ROM family's one-byte ISP entry code (the mode byte of task 0): a setting read by
  // the context from its configuration, never a literal in the device.
  virtual std::uint8_t RomIspEntryCode() = 0;
};

}  // namespace orvik::flash
