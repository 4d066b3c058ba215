/*
 * Exports library entry points under C names. A test loads them as a DLL, and each one records
 * into a single shared FakeVexState and answers as that state scripts. The test gets the state's
 * address through FakeVexStateOf, resets it, and sets the scripted answers before driving the
 * link. Afterwards it reads back the call counts, the parameter records, and the process priority
 * class seen inside the write and read calls. Interface enumeration walks a fixed list of two
 * GUIDs, and only the first of them has a type text.
 */
#include "fake_vexapi.h"

#include <oleauto.h>

#include <cstring>

#include "vexapi32.h"

namespace {

FakeVexState g_state;

constexpr const char* kAlphaGuid = "{A0000000-0000-0000-0000-000000000001}";
constexpr const char* kUntypedGuid = "{A0000000-0000-0000-0000-000000000002}";

}  // namespace

extern "C" {

FakeVexState* WINAPI FakeVexStateOf() {
  return &g_state;
}

VexDeviceHandle WINAPI GetDeviceHandle(const char*, int* error) {
  ++g_state.getHandleCalls;
  if (error) *error = 0;
  // Every call hands out the same handle, 0x1234, and reports no error.
  return 0x1234;
}

int WINAPI GetDeviceParameters(VexDeviceHandle, DeviceParameters* p) {
  // When scripted to fail, the function returns 0 and leaves the record untouched.
  if (!g_state.getParametersResult) return 0;
  // Like the library: the fields it fills, the GUID as a new OLE string of 8-bit text.
  p->filledMark = 1;
  p->filledConstant = 16;
  p->bitrate = 100000;
  p->deviceAddress = 41;
  p->interfaceType = 0;
  p->printerPort = 1;
  // The GUID is stored as 8-bit bytes in an OLE string and handed over as a char pointer.
  p->interfaceGuid =
      reinterpret_cast<char*>(SysAllocStringByteLen(kAlphaGuid, static_cast<UINT>(strlen(kAlphaGuid))));
  return 1;
}

int WINAPI SetDeviceParameters(VexDeviceHandle, DeviceParameters* p) {
  // The first call is recorded in slot 0. Every later call overwrites slot 1 and answers with that
  // slot's scripted result.
  const int i = g_state.setParametersCalls < 2 ? g_state.setParametersCalls : 1;
  ++g_state.setParametersCalls;
  g_state.setSaveToDatabase[i] = p->saveToDatabase;
  g_state.setReserved1[i] = p->reserved1;
  g_state.setBitrate[i] = p->bitrate;
  g_state.setPrinterPort[i] = p->printerPort;
  // At most 63 characters are copied into the 64-char slot. A null GUID is recorded as an empty
  // text.
  strncpy(g_state.setGuid[i], p->interfaceGuid ? p->interfaceGuid : "", 63);
  return g_state.setParametersResults[i];
}

const char* WINAPI GetErrorText(int code) {
  return code == 0 ? "No Errors" : "Fake error";
}

// Alpha has the type text "Alpha"; the untyped interface has none (the buffer is left).
char* WINAPI GetInterfaceTypeStr(const char* guid, char* buffer) {
  // Any other GUID leaves the caller's buffer as it was.
  if (guid && strcmp(guid, kAlphaGuid) == 0) strcpy(buffer, "Alpha");
  return buffer;
}

// Installed: Alpha, then the untyped one.
char* WINAPI GetNextInterface(char* buffer) {
  // An empty buffer starts the list. After the second GUID, the buffer is cleared and nullptr ends
  // the enumeration.
  if (buffer[0] == '\0') {
    strcpy(buffer, kAlphaGuid);
  } else if (strcmp(buffer, kAlphaGuid) == 0) {
    strcpy(buffer, kUntypedGuid);
  } else {
    buffer[0] = '\0';
    return nullptr;
  }
  return buffer;
}

int WINAPI GetMessageBoxOnErrors(VexDeviceHandle) {
  return 1;
}
void WINAPI MessageBoxOnErrors(VexDeviceHandle, int) {}
void WINAPI MsgBoxOnErrors(const char*, int) {}
int WINAPI GetTimeout(VexDeviceHandle, int* ms) {
  // The comma expression stores 100 ms and then returns 0.
  return *ms = 100, 0;
}
int WINAPI SetTimeout(VexDeviceHandle, int*) {
  return 0;
}

int WINAPI VexInitializeEx(int, const char*) {
  ++g_state.initCalls;
  return g_state.initResult;
}
int WINAPI VexFreeEx(void) {
  ++g_state.freeCalls;
  return 0;
}
void WINAPI VexLoadValues(void) {
  ++g_state.loadValuesCalls;
}

short WINAPI VexWrite(VexDeviceHandle, const unsigned char*, short length) {
  g_state.writePriority = GetPriorityClass(GetCurrentProcess());
  return length;
}

short WINAPI VexRead(VexDeviceHandle, unsigned char* buffer, short length) {
  g_state.readPriority = GetPriorityClass(GetCurrentProcess());
  // All length bytes are filled counting up from 0xA0. The reported count is readCount, not capped
  // at length.
  for (short i = 0; i < length; ++i) buffer[i] = static_cast<unsigned char>(0xA0 + i);
  return static_cast<short>(g_state.readCount);
}

short WINAPI VexReadAfterRestart(VexDeviceHandle, const unsigned char*, short, unsigned char* buffer,
                                 short length) {
  g_state.writeReadPriority = GetPriorityClass(GetCurrentProcess());
  for (short i = 0; i < length; ++i) buffer[i] = static_cast<unsigned char>(0xB0 + i);
  // Here the count is capped. For example, readCount 3 with length 5 reports 3.
  return static_cast<short>(g_state.readCount < length ? g_state.readCount : length);
}

short WINAPI VexWriteAfterRestart(VexDeviceHandle, const unsigned char*, short, const unsigned char*,
                                  short length) {
  return length;
}

int WINAPI VBVexWrite(const char*, SAFEARRAY**) {
  return 0;
}

}  // extern "C"
