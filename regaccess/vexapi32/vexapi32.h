#pragma once
// vexapi32.dll: the register access library.  Every export uses the standard Windows
// calling convention and 8-bit zero-terminated texts.  OLE strings (BSTR) that it returns
// hold the 8-bit text bytes themselves (allocated by byte length): read them as char*,
// free them with SysFreeString.
//
// Device handles are opaque 32-bit ids, valid until ReloadDatabase or the last VexFreeEx.
#include <windows.h>
#include <oleauto.h>

#include <cstddef>
#include <cstdint>

typedef uint32_t VexDeviceHandle;  // 0 = none

// Bus parameters of a device, exchanged by GetDeviceParameters / SetDeviceParameters.
// 32 bytes on 32-bit Windows (the layout other programs build); the GUID pointer is
// pointer-sized, so the 64-bit build has 4 bytes of padding before it.
struct DeviceParameters {
  uint32_t reserved1;
  uint16_t filledMark;  // 1 after GetDeviceParameters
  uint16_t reserved2;
  uint32_t saveToDatabase;  // exactly 1: SetDeviceParameters also stores into devices.cfg
  uint32_t filledConstant;  // 16 after GetDeviceParameters
  uint32_t bitrate;         // bit/s
  uint16_t deviceAddress;   // 7-bit I2C address
  uint16_t interfaceType;   // InterfaceType
  uint16_t pcIoBase;
  uint16_t printerPort;
  char* interfaceGuid;  // braced GUID text; after a get an OLE string the caller frees
};
#if defined(__i386__)
static_assert(sizeof(DeviceParameters) == 32, "DeviceParameters is 32 bytes");
static_assert(offsetof(DeviceParameters, interfaceGuid) == 28, "GUID pointer at offset 28");
#endif

enum InterfaceType {
  kInterfaceNone = 0,
  kInterfaceHardwareless = 1,
  kInterfaceSingleMaster = 2,
  kInterfaceMultiMaster = 3
};

extern "C" {

// Library instance, error texts and boxes, database.
const char* WINAPI GetErrorText(int code);
BSTR WINAPI VBGetErrorText(int code);
int WINAPI VexInitialize(int showErrorBoxes, const char* path);
int WINAPI VexInitializeEx(int showErrorBoxes, const char* path);
int WINAPI VexFree(void);
int WINAPI VexFreeEx(void);
int WINAPI ReloadDatabase(void);
void WINAPI VexLoadValues(void);
void WINAPI VexSaveValues(void);
short WINAPI GetVexMajorVersion(void);
short WINAPI GetVexMinorVersion(void);
void WINAPI MessageBoxOnErrors(VexDeviceHandle device, int on);
int WINAPI GetMessageBoxOnErrors(VexDeviceHandle device);
void WINAPI MsgBoxOnErrors(const char* deviceName, int on);
void WINAPI VexSetParentWindow(HWND window);
HWND WINAPI VexGetParentWindow(void);
int WINAPI GetDatabasePath(const char** directory);
BSTR WINAPI VBGetDatabasePath(void);
const char* WINAPI GetDatabaseName(void);
int WINAPI VexWriteAppString(const char* section, const char* key, const char* value);
int WINAPI VexReadAppString(const char* section, const char* key, char* buffer, short size);
int WINAPI GetRegisterDevices(const char* databaseFile, char* buffer, int size);

// Devices.
VexDeviceHandle WINAPI GetDeviceHandle(const char* deviceName, int* error);

// Raw transfers: the number of bytes moved (the length asked for), 0 on any failure.
// Lengths are 16-bit counts; subaddress + data must fit one.
short WINAPI VexWrite(VexDeviceHandle device, const uint8_t* data, short length);
short WINAPI VexRead(VexDeviceHandle device, uint8_t* buffer, short length);
short WINAPI VexReadAfterRestart(VexDeviceHandle device, const uint8_t* sub, short subLength, uint8_t* buffer,
                                 short length);
short WINAPI VexWriteAfterRestart(VexDeviceHandle device, const uint8_t* sub, short subLength,
                                  const uint8_t* data, short length);
// Automation twins: device by name, one-dimensional arrays of one-byte elements
// (at most 32767); a subaddress pointer may point to no array.
int WINAPI VBVexWrite(const char* deviceName, SAFEARRAY** data);
int WINAPI VBVexRead(const char* deviceName, SAFEARRAY** buffer);
int WINAPI VBVexReadAfterRestart(const char* deviceName, SAFEARRAY** sub, SAFEARRAY** buffer);
int WINAPI VBVexWriteAfterRestart(const char* deviceName, SAFEARRAY** sub, SAFEARRAY** data);

// Bus parameters: 1, or 0.
int WINAPI GetDeviceParameters(VexDeviceHandle device, DeviceParameters* record);
int WINAPI SetDeviceParameters(VexDeviceHandle device, DeviceParameters* record);

// Installed interfaces (buffers of at least 64 characters).
char* WINAPI GetNextInterface(char* buffer);
BSTR WINAPI VBGetNextInterface(BSTR guid);
char* WINAPI GetInterfaceTypeStr(const char* guid, char* buffer);
BSTR WINAPI VBGetInterfaceTypeStr(BSTR guid);

// Bus error number, driver metrics, time-out (milliseconds): result codes.
int WINAPI GetDriverMetrics(VexDeviceHandle device, int metric, int* value);
int WINAPI VBGetDriverMetrics(const char* deviceName, int metric, int* value);
int WINAPI GetLastBusError(VexDeviceHandle device, int* number);
int WINAPI VBGetLastBusError(const char* deviceName, int* number);
int WINAPI SetTimeout(VexDeviceHandle device, int* milliseconds);
int WINAPI VBSetTimeout(const char* deviceName, int* milliseconds);
int WINAPI GetTimeout(VexDeviceHandle device, int* milliseconds);
int WINAPI VBGetTimeout(const char* deviceName, int* milliseconds);

// Tracing (the text is the bus library's business).
void WINAPI TraceOn(int unused, const char* text);
void WINAPI TraceOff(int unused);
void WINAPI PrintTraceString(int unused, const char* text);
void WINAPI VBTrace(int unused, const char* text);
void WINAPI VBTracePrint(const char* text);
void WINAPI DeviceTraceOn(const char* deviceName, const char* text);
void WINAPI DeviceTraceOff(const char* deviceName);
void WINAPI VBTraceOn(const char* text);
void WINAPI VBTraceOff(void);

// Error check (may show the bus error box), bus activity, busmaster choice.
int WINAPI ErrorsOccurred(VexDeviceHandle device);
int WINAPI GetBusActivity(void);
BSTR WINAPI VBIterateBusmasters(const char* deviceName, int* index);
int WINAPI VBSetupBusmaster(const char* deviceName, const char* busmasterName);
BSTR WINAPI VBGetCurrentBusmasterName(const char* deviceName);
BSTR WINAPI VBGetBusmasterType(const char* busmasterName);

}  // extern "C"
