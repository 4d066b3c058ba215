/*
 * Converts between the dialog's BusRecord and the library's DeviceParameters for one Get or Set
 * call. The caller's vector keeps the GUID text alive while the library holds a pointer to it, and
 * the numeric fields are copied back whatever the library returned.
 */
#include "bus_record.h"

#include <oleauto.h>

#include <vector>

namespace orvik::busprops {

namespace {

// The library's record of `record`; `guid` keeps the text the record points to.
DeviceParameters ToLibrary(const BusRecord& record, std::vector<char>* guid) {
  DeviceParameters p{};
  p.saveToDatabase = record.saveToDatabase;
  p.bitrate = record.bitrate;
  p.deviceAddress = record.deviceAddress;
  p.interfaceType = record.interfaceType;
  p.pcIoBase = record.pcIoBase;
  p.printerPort = record.printerPort;
  if (!record.interfaceGuid.empty()) {
    guid->assign(record.interfaceGuid.begin(), record.interfaceGuid.end());
    guid->push_back('\0');
    p.interfaceGuid = guid->data();
  }
  return p;
}

void FromLibrary(const DeviceParameters& p, BusRecord* record) {
  record->saveToDatabase = p.saveToDatabase;
  record->bitrate = p.bitrate;
  record->deviceAddress = p.deviceAddress;
  record->interfaceType = p.interfaceType;
  record->pcIoBase = p.pcIoBase;
  record->printerPort = p.printerPort;
}

}  // namespace

bool ReadBusRecord(VexBusLibrary& library, VexDeviceHandle device, BusRecord* record) {
  std::vector<char> guid;
  DeviceParameters p = ToLibrary(*record, &guid);
  // The pointer that was handed in is remembered, so that a replacement string allocated by the
  // library can be told apart from it.
  char* const given = p.interfaceGuid;
  const int result = library.GetDeviceParameters(device, &p);
  FromLibrary(p, record);
  if (p.interfaceGuid != given) {
    // A new OLE string holding the 8-bit text, which this side owns.
    BSTR text = reinterpret_cast<BSTR>(p.interfaceGuid);
    record->interfaceGuid.clear();
    // SysStringByteLen counts bytes, so all of the 8-bit text is copied; a null string leaves the
    // GUID empty.
    if (text) record->interfaceGuid.assign(reinterpret_cast<const char*>(text), SysStringByteLen(text));
    SysFreeString(text);
  }
  return result != 0;
}

bool WriteBusRecord(VexBusLibrary& library, VexDeviceHandle device, BusRecord* record) {
  std::vector<char> guid;
  DeviceParameters p = ToLibrary(*record, &guid);
  const int result = library.SetDeviceParameters(device, &p);
  FromLibrary(p, record);
  // Whatever GUID pointer the library leaves behind is read as a zero-terminated string; a null
  // pointer keeps the record's text.
  if (p.interfaceGuid) record->interfaceGuid = p.interfaceGuid;
  // Only the low 16 bits of the result count, so a result of 0x10000 counts as failure.
  return (result & 0xFFFF) != 0;
}

}  // namespace orvik::busprops
