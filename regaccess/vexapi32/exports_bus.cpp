// Bus-side exports: raw transfers and their automation twins, bus parameters, installed
// interfaces, bus error number, driver metrics, time-out, tracing, error check, bus
// activity and the choice of a device's busmaster.
#include <windows.h>
#include <oleauto.h>

#include <cstring>
#include <string>

#include "api_instance.h"
#include "bus_driver.h"
#include "bus_units.h"
#include "busmaster.h"
#include "device.h"
#include "device_lookup.h"
#include "error_box.h"
#include "fault_guard.h"
#include "interface_registry.h"
#include "ole_text.h"
#include "profile.h"
#include "result_codes.h"
#include "field_readers.h"
#include "vexapi32.h"

using namespace orvik::regaccess;

namespace {

// The current busmaster of a live device handle (box "Invalid device handle" when the
// handle is not live); null also for a device without busmaster.
CBusmaster* CheckedBusmaster(VexDeviceHandle handle) {
  // CheckDeviceHandle shows the invalid-handle box, so exports that use this helper warn the user
  // about a dead handle and also return null.
  CDevice* device = CheckDeviceHandle(handle);
  return device != nullptr ? device->GetCurrentBusmaster() : nullptr;
}

// For the exports that test only for a null (here: not live) handle, without a box.
int BusmasterOrError(VexDeviceHandle handle, CBusmaster** busmaster) {
  ApiInstance* instance = CurrentInstance();
  // Handle 0 and a missing instance both give kInvalidDevice, with no box; a live device without a
  // current busmaster gives kNoDriver.
  CDevice* device = instance != nullptr && handle != 0 ? instance->DeviceOf(handle) : nullptr;
  if (device == nullptr) return kInvalidDevice;
  *busmaster = device->GetCurrentBusmaster();
  return *busmaster != nullptr ? kNoError : kNoDriver;
}

short Transfer(VexDeviceHandle handle, const uint8_t* sub, short subLen, uint8_t* buffer, const uint8_t* data,
               short len, bool write) {
  short result = 0;
  // A fault during the transfer is caught and gives 0, the same result as a failed transfer.
  if (!CatchFaults([&] {
        CBusmaster* bm = CheckedBusmaster(handle);
        if (bm == nullptr) return;
        // A null subaddress or a length of 0 or less sends no subaddress.
        uint16_t subCount = sub != nullptr && subLen > 0 ? static_cast<uint16_t>(subLen) : 0;
        uint16_t count = static_cast<uint16_t>(BusCount(len));
        // The busmaster gives the length asked for or 0, so the export returns the full count or
        // 0.
        result = static_cast<short>(write ? bm->Write(sub, subCount, data, count)
                                          : bm->Read(sub, subCount, buffer, count));
      }))
    return 0;
  return result;
}

// A byte array of a twin: one dimension of one-byte elements and at most 32767 of them.
struct ArrayAccess {
  SAFEARRAY* array = nullptr;
  uint8_t* data = nullptr;
  long count = 0;
  bool Open(SAFEARRAY* a) {
    // Only one-dimensional arrays of one-byte elements are accepted; anything else makes the twin
    // return 0 without touching the bus.
    if (a == nullptr || SafeArrayGetDim(a) != 1 || SafeArrayGetElemsize(a) != 1) return false;
    long lower = 0, upper = -1;
    if (FAILED(SafeArrayGetLBound(a, 1, &lower)) || FAILED(SafeArrayGetUBound(a, 1, &upper))) return false;
    // Bounds 0..9 give 10 elements; an empty array has upper = lower - 1 and a count of 0.
    long n = upper - lower + 1;
    // Larger arrays are refused, which keeps the count within the short that is passed to
    // Transfer.
    if (n < 0 || static_cast<size_t>(n) > kMaxArrayTransfer) return false;
    void* p = nullptr;
    // The data stays locked until the destructor unlocks it, so the pointer stays valid for the
    // whole transfer.
    if (FAILED(SafeArrayAccessData(a, &p))) return false;
    array = a;
    data = static_cast<uint8_t*>(p);
    count = n;
    return true;
  }
  ~ArrayAccess() {
    if (array != nullptr) SafeArrayUnaccessData(array);
  }
};

int TwinTransfer(const char* deviceName, SAFEARRAY** subArray, SAFEARRAY** dataArray, bool write) {
  int error = 0;
  VexDeviceHandle handle = GetDeviceHandle(deviceName, &error);
  // The device is found by name, and built if needed. The data array is required; the subaddress
  // array is optional.
  if (handle == 0 || error != 0 || dataArray == nullptr) return 0;
  ArrayAccess data, sub;
  if (!data.Open(*dataArray)) return 0;
  if (subArray != nullptr && *subArray != nullptr && !sub.Open(*subArray)) return 0;
  // One array is the source of a write and the target of a read; without a subaddress array,
  // sub.data is null and its count is 0.
  short result = Transfer(handle, sub.data, static_cast<short>(sub.count), data.data, data.data,
                          static_cast<short>(data.count), write);
  return static_cast<int>(result);
}

// Twins of the error/metric/time-out exports: the device by name first.
template <class F>
int ByName(const char* deviceName, F plain) {
  int error = 0;
  VexDeviceHandle handle = GetDeviceHandle(deviceName, &error);
  // When the lookup fails, its error code is returned and the plain export is not called, so
  // outputs stay unset.
  if (error != 0) return error;
  return plain(handle);
}

// The first device of the instance that has a current busmaster (all of them: `first`
// false), in list order.
CBusmaster* TraceBusmaster(bool firstDeviceOnly) {
  ApiInstance* instance = CurrentInstance();
  if (instance == nullptr) return nullptr;
  for (CDevice* device : instance->Devices()) {
    if (device->GetCurrentBusmaster() != nullptr) return device->GetCurrentBusmaster();
    // With firstDeviceOnly the search ends at the first device, so if that device has no
    // busmaster, nothing is traced.
    if (firstDeviceOnly) return nullptr;
  }
  return nullptr;
}

BSTR NextInterface(const char* guid) {
  // A null or empty GUID starts the enumeration at index 0; an unknown GUID gives empty text.
  if (guid == nullptr || *guid == '\0') return EnumInterfaceAt(0);
  int index = FindInterfaceIndex(guid);
  // Otherwise the interface after the given one is returned, so callers step by passing back the
  // last GUID.
  return index < 0 ? OleText("") : EnumInterfaceAt(index + 1);
}

void CopyText(const std::string& text, char* buffer, size_t capacity) {
  // Cuts the text to capacity - 1 characters and always terminates it; callers here pass 64.
  size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

}  // namespace

extern "C" {

short WINAPI VexWrite(VexDeviceHandle handle, const uint8_t* data, short length) {
  return Transfer(handle, nullptr, 0, nullptr, data, length, true);
}

short WINAPI VexRead(VexDeviceHandle handle, uint8_t* buffer, short length) {
  return Transfer(handle, nullptr, 0, buffer, nullptr, length, false);
}

short WINAPI VexReadAfterRestart(VexDeviceHandle handle, const uint8_t* sub, short subLength, uint8_t* buffer,
                                 short length) {
  return Transfer(handle, sub, subLength, buffer, nullptr, length, false);
}

short WINAPI VexWriteAfterRestart(VexDeviceHandle handle, const uint8_t* sub, short subLength,
                                  const uint8_t* data, short length) {
  return Transfer(handle, sub, subLength, nullptr, data, length, true);
}

int WINAPI VBVexWrite(const char* deviceName, SAFEARRAY** data) {
  return TwinTransfer(deviceName, nullptr, data, true);
}

int WINAPI VBVexRead(const char* deviceName, SAFEARRAY** buffer) {
  return TwinTransfer(deviceName, nullptr, buffer, false);
}

int WINAPI VBVexReadAfterRestart(const char* deviceName, SAFEARRAY** sub, SAFEARRAY** buffer) {
  return TwinTransfer(deviceName, sub, buffer, false);
}

int WINAPI VBVexWriteAfterRestart(const char* deviceName, SAFEARRAY** sub, SAFEARRAY** data) {
  return TwinTransfer(deviceName, sub, data, true);
}

int WINAPI GetDeviceParameters(VexDeviceHandle handle, DeviceParameters* record) {
  CBusmaster* bm = CheckedBusmaster(handle);
  // Returns 0 for a dead handle (after the box), a device without busmaster, or a null record.
  if (bm == nullptr || record == nullptr) return 0;
  return bm->GetParameters(record);
}

int WINAPI SetDeviceParameters(VexDeviceHandle handle, DeviceParameters* record) {
  CBusmaster* bm = CheckedBusmaster(handle);
  if (bm == nullptr || record == nullptr) return 0;
  return bm->ApplyParameters(record, 1);
}

char* WINAPI GetNextInterface(char* buffer) {
  char* result = nullptr;
  if (!CatchFaults([&] {
        if (buffer == nullptr) return;
        // The buffer is both input (the previous GUID, empty to start) and output (the next GUID,
        // at most 63 characters).
        BSTR next = NextInterface(buffer[0] != '\0' ? buffer : nullptr);
        CopyText(TextOfOle(next), buffer, 64);
        SysFreeString(next);
        // An empty result gives null, so C callers loop until they get null.
        result = buffer[0] != '\0' ? buffer : nullptr;
      }))
    return nullptr;
  return result;
}

BSTR WINAPI VBGetNextInterface(BSTR guid) {
  std::string text = TextOfOle(guid);
  return NextInterface(text.c_str());
}

char* WINAPI GetInterfaceTypeStr(const char* guid, char* buffer) {
  char* result = nullptr;
  if (!CatchFaults([&] {
        if (guid == nullptr || buffer == nullptr) return;
        // The type is the default value of the interface's key under kInterfacesKey; a missing
        // value leaves the buffer unchanged, but the buffer is still returned.
        BSTR type = ReadRegistryString(std::string(kInterfacesKey) + "\\" + guid, nullptr);
        if (type != nullptr) CopyText(TextOfOle(type), buffer, 64);
        SysFreeString(type);
        result = buffer;
      }))
    return nullptr;
  return result;
}

BSTR WINAPI VBGetInterfaceTypeStr(BSTR guid) {
  if (guid == nullptr) return OleText("");
  return ReadRegistryString(std::string(kInterfacesKey) + "\\" + TextOfOle(guid), nullptr);
}

int WINAPI GetDriverMetrics(VexDeviceHandle handle, int metric, int* value) {
  int code = kNoError;
  // Any fault caught here reports kInvalidParameter instead of the lookup's code.
  if (!CatchFaults([&] {
        CBusmaster* bm = nullptr;
        code = BusmasterOrError(handle, &bm);
        if (code == kNoError) *value = static_cast<int>(bm->GetDriverMetrics(metric));
      }))
    return kInvalidParameter;
  return code;
}

int WINAPI VBGetDriverMetrics(const char* deviceName, int metric, int* value) {
  return ByName(deviceName, [&](VexDeviceHandle h) { return GetDriverMetrics(h, metric, value); });
}

int WINAPI GetLastBusError(VexDeviceHandle handle, int* number) {
  int code = kNoError;
  if (!CatchFaults([&] {
        CBusmaster* bm = nullptr;
        code = BusmasterOrError(handle, &bm);
        if (code == kNoError) *number = bm->GetLastError();
      }))
    return kInvalidParameter;
  return code;
}

int WINAPI VBGetLastBusError(const char* deviceName, int* number) {
  return ByName(deviceName, [&](VexDeviceHandle h) { return GetLastBusError(h, number); });
}

int WINAPI SetTimeout(VexDeviceHandle handle, int* milliseconds) {
  int code = kNoError;
  if (!CatchFaults([&] {
        CBusmaster* bm = nullptr;
        code = BusmasterOrError(handle, &bm);
        if (code == kNoError) bm->SetTimeout(*milliseconds);
      }))
    return kInvalidParameter;
  return code;
}

int WINAPI VBSetTimeout(const char* deviceName, int* milliseconds) {
  return ByName(deviceName, [&](VexDeviceHandle h) { return SetTimeout(h, milliseconds); });
}

int WINAPI GetTimeout(VexDeviceHandle handle, int* milliseconds) {
  int code = kNoError;
  if (!CatchFaults([&] {
        *milliseconds = -1;
        CBusmaster* bm = nullptr;
        code = BusmasterOrError(handle, &bm);
        if (code != kNoError) return;
        *milliseconds = bm->GetTimeout();
        // A negative time-out from the busmaster means no driver; kNoDriver is returned with the
        // negative value left in the output.
        if (*milliseconds < 0) code = kNoDriver;
      }))
    return kInvalidParameter;
  return code;
}

int WINAPI VBGetTimeout(const char* deviceName, int* milliseconds) {
  return ByName(deviceName, [&](VexDeviceHandle h) { return GetTimeout(h, milliseconds); });
}

void WINAPI TraceOn(int, const char* text) {
  // Tracing ignores the int argument and goes to the first device in the instance's list that has
  // a busmaster.
  if (CBusmaster* bm = TraceBusmaster(false)) bm->TraceOn(text);
}

void WINAPI TraceOff(int) {
  if (CBusmaster* bm = TraceBusmaster(false)) bm->TraceOff();
}

void WINAPI PrintTraceString(int, const char* text) {
  if (CBusmaster* bm = TraceBusmaster(true)) bm->TracePrint(text);
}

void WINAPI VBTrace(int, const char* text) {
  // A newline is put in front and the text is printed through PrintTraceString; a null text prints
  // only the newline.
  std::string line = "\n" + std::string(text != nullptr ? text : "");
  PrintTraceString(0, line.c_str());
}

void WINAPI VBTracePrint(const char* text) {
  VBTrace(0, text);
}

void WINAPI DeviceTraceOn(const char* deviceName, const char* text) {
  if (deviceName != nullptr && *deviceName != '\0') {
    int error = 0;
    // The named device is built first so that TraceOn's search over the instance's devices can
    // find it; the handle and error are dropped.
    GetDeviceHandle(deviceName, &error);
  }
  TraceOn(0, text);
}

void WINAPI DeviceTraceOff(const char*) {
  TraceOff(0);
}

void WINAPI VBTraceOn(const char* text) {
  // A null or empty text turns nothing on.
  if (text != nullptr && *text != '\0') TraceOn(0, text);
}

void WINAPI VBTraceOff(void) {
  TraceOff(0);
}

int WINAPI ErrorsOccurred(VexDeviceHandle handle) {
  CDevice* device = CheckDeviceHandle(handle);
  // A dead handle gives 0 (after the invalid-handle box), the same as no error.
  if (device == nullptr) return 0;
  // A device without busmaster reaches no bus: every operation on it failed.
  if (device->GetCurrentBusmaster() == nullptr) return 1;
  return device->GetCurrentBusmaster()->CheckErrors();
}

int WINAPI GetBusActivity(void) {
  return TakeBusActivity();
}

BSTR WINAPI VBIterateBusmasters(const char* deviceName, int* index) {
  int error = 0;
  CDevice* device = DeviceByName(deviceName, &error);
  // A null index gives empty text. A device that cannot be found resets the index to 0 and gives
  // empty text.
  if (index == nullptr) return OleText("");
  if (device == nullptr) {
    *index = 0;
    return OleText("");
  }
  int32_t i = *index;
  std::string name = device->NextBusmasterName(&i);
  *index = i;
  return OleText(name.c_str());
}

int WINAPI VBSetupBusmaster(const char* deviceName, const char* busmasterName) {
  int error = 0;
  CDevice* device = DeviceByName(deviceName, &error);
  if (device == nullptr) return kInvalidDevice;
  // A null name is looked up as the empty key, which is the single busmaster of the one-busmaster
  // form.
  return device->SelectBusmaster(busmasterName != nullptr ? busmasterName : "");
}

BSTR WINAPI VBGetCurrentBusmasterName(const char* deviceName) {
  int error = 0;
  CDevice* device = DeviceByName(deviceName, &error);
  return OleText(device != nullptr ? device->GetCurrentBusmasterName().c_str() : "");
}

BSTR WINAPI VBGetBusmasterType(const char* busmasterName) {
  ApiInstance* instance = CurrentInstance();
  if (instance == nullptr || busmasterName == nullptr) return OleText("");
  // The type is the first text field of the busmaster's [Busmaster] entry; a missing entry reads
  // the default "i80".
  std::string entry = ReadProfileText(instance->DatabaseFile(), "Busmaster", busmasterName, "i80", 80);
  std::string type;
  // A value with no text field gives empty text.
  if (ReadStringField(entry, type, 80) != 1) type.clear();
  return OleText(type.c_str());
}

}  // extern "C"
