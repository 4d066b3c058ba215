#pragma once
// Builds the device object of a device family on its context.  The one place that knows
// the concrete device classes.

#include <memory>

#include "device_host.h"
#include "mcm_device.h"
#include "mcm_device_type.h"

namespace orvik::flash {

// The new device object, or null when the family has no device object in this build
// (the context then answers 77, "The selected device does not support this
// functionality.").
std::unique_ptr<McmDevice> MakeMcmDevice(McmDeviceFamily family, DeviceHost& host);

}  // namespace orvik::flash
