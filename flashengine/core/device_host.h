#pragma once
// What a device object needs from the engine context that owns it, for both device
// families.
//
// The context (FlashContext) builds a device object on itself for every selection of a
// type and keeps it until the next selection; the host must outlive the device.  Natively
// the test bench's adapters play the context.

#include <cstdint>

#include "device_bus.h"
#include "mcm_device_type.h"

namespace orvik::flash {

class DeviceHost {
 public:
  virtual ~DeviceHost() = default;

  // The bus link of the context (its VexLink); every bus message of the device goes here.
  virtual DeviceBus& Bus() = 0;

  // Waits `ms` milliseconds between two bus steps.  The engine busy-waits on the
  // performance counter (FlashUtil::DelayMs); the bench advances its virtual clock.
  // A value of 0 or less returns at once.  The device has already replaced a 0 argument
  // by the activity's default before it calls this.
  virtual void DelayMs(std::int32_t ms) = 0;

  // The one-byte ISP entry code (the mode byte of task 0) of a device family: a setting,
  // read by the context from its configuration, never a literal in the device.
  virtual std::uint8_t IspEntryCode(McmDeviceFamily family) = 0;
};

}  // namespace orvik::flash
