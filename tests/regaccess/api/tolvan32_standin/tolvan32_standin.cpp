// Test-only stand-in for the Windows 9x bus thunk library "Tolvan32.DLL": the thunk's export
// names with its argument and result forms (16-bit words, 32-bit values, widened 16-bit
// results, text pointers owned by the library), carried over the test bench's stand-in
// "Ostrel32.DLL" so that both roads share one simulated bus and one transfer log.
// Never a deliverable.
//
// Functions without a handle argument (error number and message, tracing) work on the
// handle used last.  `i2cGetInterfaceType` returns garbage in its undefined upper half.
// `StandInCalls`(name) counts the calls of one export (for tests).
#include <windows.h>
#include <oleauto.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

// Loads Ostrel32.DLL when the object is created and resolves exports by name. Get converts the
// address through void* into the requested function-pointer type.
struct Ostrel {
  HMODULE module = LoadLibraryA("Ostrel32.DLL");
  template <class F>
  F Get(const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  }
};

// The function-local static loads the DLL on the first call only, and every export shares that one
// module.
Ostrel& O() {
  static Ostrel o;
  return o;
}

using U = uint32_t;
// Declares a function-local static pointer named after the Ostrel32 export. Each wrapper therefore
// looks up its export once, on its first call.
#define OSTREL(name, type) static auto name = O().Get<type>(#name)

// Call counts keyed by export name. A function-local static exists from the first call on,
// whatever the order of initialisation.
std::map<std::string, U>& Calls() {
  static std::map<std::string, U> calls;
  return calls;
}

// The handle of the last call that took one. The functions without a handle argument use it.
U g_last = 0;
// The text returned by i2cGetErrorMessage lives here. Every call overwrites it, so callers must
// copy it before the next call.
char g_message[256];

// Counts the call and records the handle, then returns the handle, so the wrappers can use it
// inline as the first argument.
U Use(U h, const char* call) {
  ++Calls()[call];
  g_last = h;
  return h;
}

// Collapses any nonzero result to 1, for example 5 to 1.
int32_t Bool16(U value) {
  return value != 0 ? 1 : 0;
}

// Indexed by interface number. The text at index 0 equals the one at index 2, so unknown numbers
// fall back to the same text as 2.
const char* kGuids[] = {"{9C6B80A1-61ED-11d2-A07C-0000F68A2A09}", "{9C6B80A0-61ED-11d2-A07C-0000F68A2A09}",
                        "{9C6B80A1-61ED-11d2-A07C-0000F68A2A09}", "{00DA5BA0-2540-11d1-8110-00400534438D}"};

// Copies the BSTR by its byte length, because it carries 8-bit text, and then frees it. A null
// BSTR gives an empty string.
std::string Text(BSTR s) {
  std::string t = s != nullptr ? std::string(reinterpret_cast<char*>(s), SysStringByteLen(s)) : "";
  SysFreeString(s);
  return t;
}

}  // namespace

extern "C" {

// Reading a name that was never called inserts a zero entry and returns 0.
U WINAPI StandInCalls(const char* name) {
  return Calls()[name];
}

// Only the low 16 bits of the address are passed on: 0x12345 becomes 0x2345.
U WINAPI i2cOpen(U address) {
  OSTREL(I2cOpen, U(WINAPI*)(U));
  return Use(I2cOpen(address & 0xFFFF), "i2cOpen");
}
void WINAPI i2cClose(U h) {
  OSTREL(I2cClose, U(WINAPI*)(U));
  I2cClose(Use(h, "i2cClose"));
}
int32_t WINAPI i2cWriteEx(U h, const uint8_t* buffer, U count) {
  OSTREL(I2cWrite, U(WINAPI*)(U, U, const uint8_t*));
  // Ostrel32 takes the count before the buffer, so the order of the arguments is swapped here.
  return Bool16(I2cWrite(Use(h, "i2cWriteEx"), count & 0xFFFF, buffer));
}
int32_t WINAPI i2cReadEx(U h, uint8_t* buffer, U count) {
  OSTREL(I2cRead, U(WINAPI*)(U, U, uint8_t*));
  return Bool16(I2cRead(Use(h, "i2cReadEx"), count & 0xFFFF, buffer));
}
// Ostrel32 takes the sub bytes first and the read buffer last. Both counts are cut to 16 bits.
int32_t WINAPI i2cReadAfterRestartEx(U h, uint8_t* buffer, U count, const uint8_t* sub, U subCount) {
  OSTREL(I2cReadAfterRestart, U(WINAPI*)(U, U, const uint8_t*, U, uint8_t*));
  return Bool16(
      I2cReadAfterRestart(Use(h, "i2cReadAfterRestartEx"), subCount & 0xFFFF, sub, count & 0xFFFF, buffer));
}
// One buffer holds the sub bytes followed by the data, so the data starts at buffer + subCount.
// subCount is masked first so that both its uses agree, for example 2 sub bytes put the data at
// buffer + 2.
int32_t WINAPI i2cWriteAfterRestartEx(U h, const uint8_t* buffer, U subCount, U dataCount) {
  OSTREL(I2cWriteAfterRestart, U(WINAPI*)(U, U, const uint8_t*, U, const uint8_t*));
  subCount &= 0xFFFF;
  return Bool16(I2cWriteAfterRestart(Use(h, "i2cWriteAfterRestartEx"), subCount, buffer, dataCount & 0xFFFF,
                                     buffer + subCount));
}
// The result is sign-extended from 16 bits, so 0xFFFF reads as -1.
int32_t WINAPI i2cGetErrorNumber() {
  OSTREL(I2cGetErrorNumber, U(WINAPI*)(U));
  ++Calls()["i2cGetErrorNumber"];
  return static_cast<int16_t>(I2cGetErrorNumber(g_last));
}
const char* WINAPI i2cGetErrorMessage() {
  OSTREL(I2cGetErrorMessage, BSTR(WINAPI*)(U));
  ++Calls()["i2cGetErrorMessage"];
  std::string text = Text(I2cGetErrorMessage(g_last));
  // The text is copied with at most 255 characters and a terminating zero. Longer messages are
  // cut.
  std::snprintf(g_message, sizeof g_message, "%s", text.c_str());
  return g_message;
}
const char* WINAPI i2cGetExtendedErrorMessage() {
  return i2cGetErrorMessage();
}
// The loop keeps the last matching number from 1 to 3, so the text shared by indexes 0 and 2 gives
// 2. An unknown text gives 0.
U WINAPI i2cGetInterfaceType(U h) {
  OSTREL(I2cGetInterfaceType, BSTR(WINAPI*)(U));
  std::string guid = Text(I2cGetInterfaceType(Use(h, "i2cGetInterfaceType")));
  U number = 0;
  for (U n = 1; n <= 3; ++n)
    if (guid == kGuids[n]) number = n;
  return 0x5A5A0000u | number;  // the upper half is undefined in the thunk
}
U WINAPI i2cGetInterfaceTypeAtIOAddress(U) {
  return 2;
}
void WINAPI i2cSetInterfaceType(U h, U number) {
  OSTREL(I2cSetInterfaceType, U(WINAPI*)(U, const char*));
  number &= 0xFFFF;
  // Numbers above 3 use index 0. Because 0xFFFF masking comes first, 0x10002 selects index 2.
  I2cSetInterfaceType(Use(h, "i2cSetInterfaceType"), kGuids[number <= 3 ? number : 0]);
}
int32_t WINAPI i2cSetPrinterPort(U h, U port) {
  OSTREL(I2cSetPrinterPort, U(WINAPI*)(U, U));
  return Bool16(I2cSetPrinterPort(Use(h, "i2cSetPrinterPort"), port & 0xFFFF));
}
const char* WINAPI i2cGetVersionString() {
  return "Tolvan16 stand-in";
}
U WINAPI i2cGetVersion() {
  return 0x0100;
}
U WINAPI i2cGetBitrate(U h) {
  OSTREL(I2cGetBitrate, U(WINAPI*)(U));
  return I2cGetBitrate(Use(h, "i2cGetBitrate"));
}
void WINAPI i2cSetBitrate(U h, U bitrate) {
  OSTREL(I2cSetBitrate, U(WINAPI*)(U, U));
  I2cSetBitrate(Use(h, "i2cSetBitrate"), bitrate);
}
U WINAPI i2cGetTimeout(U h) {
  OSTREL(I2cGetTimeout, U(WINAPI*)(U));
  return I2cGetTimeout(Use(h, "i2cGetTimeout")) & 0xFFFF;
}
void WINAPI i2cSetTimeout(U h, U ticks) {
  OSTREL(I2cSetTimeout, U(WINAPI*)(U, U));
  I2cSetTimeout(Use(h, "i2cSetTimeout"), ticks & 0xFFFF);
}
U WINAPI i2cGetIOAddress(U h) {
  OSTREL(I2cGetIOAddress, U(WINAPI*)(U));
  return I2cGetIOAddress(Use(h, "i2cGetIOAddress")) & 0xFFFF;
}
void WINAPI i2cSetIOAddress(U h, U io) {
  OSTREL(I2cSetIOAddress, U(WINAPI*)(U, U));
  I2cSetIOAddress(Use(h, "i2cSetIOAddress"), io & 0xFFFF);
}
U WINAPI i2cGetDeviceAddress(U h) {
  OSTREL(I2cGetDeviceAddress, U(WINAPI*)(U));
  return I2cGetDeviceAddress(Use(h, "i2cGetDeviceAddress")) & 0xFFFF;
}
void WINAPI i2cSetDeviceAddress(U h, U address) {
  OSTREL(I2cSetDeviceAddress, U(WINAPI*)(U, U));
  I2cSetDeviceAddress(Use(h, "i2cSetDeviceAddress"), address & 0xFFFF);
}
int32_t WINAPI i2cSettingsAreValid(U h, U* scratch) {
  OSTREL(I2cSettingsAreValid, U(WINAPI*)(U));
  if (scratch != nullptr) *scratch = 0;
  // Ostrel32 reports valid settings as 0, which this inverts to 1. The scratch word is zeroed
  // whenever it is given.
  return I2cSettingsAreValid(Use(h, "i2cSettingsAreValid")) == 0 ? 1 : 0;
}
void WINAPI i2cSwitchTraceOn(const char* text) {
  OSTREL(I2cSwitchTraceOn, U(WINAPI*)(U, const char*));
  I2cSwitchTraceOn(Use(g_last, "i2cSwitchTraceOn"), text);
}
void WINAPI i2cSwitchTraceOff() {
  OSTREL(I2cSwitchTraceOff, U(WINAPI*)(U));
  I2cSwitchTraceOff(Use(g_last, "i2cSwitchTraceOff"));
}
void WINAPI i2cTracePrint(const char* text) {
  OSTREL(I2cTracePrint, U(WINAPI*)(U, const char*));
  I2cTracePrint(Use(g_last, "i2cTracePrint"), text);
}
void WINAPI i2cTraceTime() {
  OSTREL(I2cTraceTime, U(WINAPI*)(U));
  I2cTraceTime(Use(g_last, "i2cTraceTime"));
}
U WINAPI getNumberOfPrinterPorts() {
  return 3;
}
// Port numbers 1 to 3 index the table. Port 0 and ports above 3 give 0, and the port is masked to
// 16 bits first.
U WINAPI getIOAddressOfPortNumber(U port) {
  static const U kIo[] = {0, 0x378, 0x278, 0x3BC};
  port &= 0xFFFF;
  return port <= 3 ? kIo[port] : 0;
}
// Reverses the table: known addresses give 1 to 3 and any other address gives 0.
U WINAPI getPortNumberOfIOAddress(U io) {
  io &= 0xFFFF;
  return io == 0x378 ? 1 : io == 0x278 ? 2 : io == 0x3BC ? 3 : 0;
}

}  // extern "C"
