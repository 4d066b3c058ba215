#pragma once
// Finding devices for the exports: by handle (with the handle check) and by name.
#include "vexapi32.h"

namespace orvik::regaccess {

class CDevice;

// The live device of a handle; else the box "Invalid device handle" and null.
CDevice* CheckDeviceHandle(VexDeviceHandle handle);
// GetDeviceHandle without its fault frame (builds the device when needed).
VexDeviceHandle DeviceHandleByName(const char* name, int* error);
// The device of a name (built when needed), or null with *error set.
CDevice* DeviceByName(const char* name, int* error);

}  // namespace orvik::regaccess
