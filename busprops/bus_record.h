#pragma once
// The dialog's own form of a DeviceParameters record: every field starts at zero and the
// interface GUID is the dialog's own text.  The library gets a copy whose `interfaceGuid`
// points to the zero-terminated 8-bit text (null when the text is empty); the text the
// library puts there is copied back (and the library's OLE string freed).

#include <cstdint>
#include <string>

#include "vex_bus_library.h"

namespace orvik::busprops {

struct BusRecord {
  std::uint32_t saveToDatabase = 0;
  std::uint32_t bitrate = 0;
  std::uint16_t deviceAddress = 0;
  std::uint16_t interfaceType = 0;
  std::uint16_t pcIoBase = 0;
  std::uint16_t printerPort = 0;
  std::string interfaceGuid;
};

// GetDeviceParameters into `record`; true when the library filled it.
bool ReadBusRecord(VexBusLibrary& library, VexDeviceHandle device, BusRecord* record);
// SetDeviceParameters of `record`; true when the low 16 bits of the result are not zero.
bool WriteBusRecord(VexBusLibrary& library, VexDeviceHandle device, BusRecord* record);

}  // namespace orvik::busprops
