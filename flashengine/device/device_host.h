#pragma once
// What a flash device object needs from the engine context that owns it.
//
// The context (FlashContext) builds a FlashMcmDevice on itself for every selection of a
// flash-family type and keeps it until the next selection; the host must outlive the
// device.  Natively the test bench's adapter plays the context.

#include <cstdint>
#include <memory>

#include "device_bus.h"
#include "reference_misrs.h"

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

  // The flash family's one-byte ISP entry code (the mode byte of task 0): a setting,
  // read by the context from its configuration, never a literal in the device.
  virtual std::uint8_t FlashIspEntryCode() = 0;

  // The reference MISRs of a new device object: in the engine the MisrCalculator, which
  // loads "Misr.dll" from the host program's directory (a calculator that does not load
  // still gives an object: it fails only when a reference has to be calculated).
  // Called once by each FlashMcmDevice's constructor.
  virtual std::unique_ptr<ReferenceMisrs> MakeReferenceMisrs() = 0;
};

}  // namespace orvik::flash
