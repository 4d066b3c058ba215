/*
 * Gives tests typed access to the exports of the DLL. The function-pointer typedefs fix the WINAPI
 * signatures: DWORD handles and lengths, BYTE buffers, and BSTR results for text. Constructing
 * Ostrel32 loads the module and resolves every pointer by export name. Text results are converted
 * and freed through Take.
 */
#pragma once
// Binds "Ostrel32.DLL" by name and looks up its functions by name, the way the register
// access library does, with the argument forms it uses.

#include <windows.h>
#include <oleauto.h>

#include <string>

namespace orvik::bench::test {

extern "C" {
// The DWORD result is the handle that the other calls take; tests treat 0 as failure.
typedef DWORD(WINAPI* I2cOpenFn)(DWORD address);
typedef DWORD(WINAPI* I2cHandleFn)(DWORD h);
// Also used for I2cGetDriverMetrics, where the second argument is the metric index and the result
// is its value.
typedef DWORD(WINAPI* I2cSetFn)(DWORD h, DWORD value);
// The length comes before the buffer; a nonzero result means the transfer succeeded.
typedef DWORD(WINAPI* I2cTransferFn)(DWORD h, DWORD length, BYTE* bytes);
// The `sub` bytes are written first, then after a repeated start `length` bytes are read or
// written through `bytes`.
typedef DWORD(WINAPI* I2cAfterRestartFn)(DWORD h, DWORD subLength, const BYTE* sub, DWORD length,
                                         BYTE* bytes);
// The returned BSTR is owned by the caller; pass it to Take.
typedef BSTR(WINAPI* I2cTextFn)(DWORD h);
// The text is narrow 8-bit characters: a file path, a GUID string or a trace line.
typedef DWORD(WINAPI* I2cSetTextFn)(DWORD h, const char* text);
}

// Every name the register access library looks up (31 distinct ones).
inline const char* const kOstrelNames[] = {"I2cOpen",
                                           "I2cClose",
                                           "I2cRead",
                                           "I2cWrite",
                                           "I2cReadAfterRestart",
                                           "I2cGetInterfaceType",
                                           "I2cSetInterfaceType",
                                           "I2cGetErrorNumber",
                                           "I2cGetErrorMessage",
                                           "I2cGetBitrate",
                                           "I2cSetBitrate",
                                           "I2cGetDeviceAddress",
                                           "I2cSetDeviceAddress",
                                           "I2cGetPrinterPort",
                                           "I2cSetPrinterPort",
                                           "I2cSettingsAreValid",
                                           "I2cGetTimeout",
                                           "I2cSetTimeout",
                                           "I2cSwitchTraceOn",
                                           "I2cSwitchTraceOff",
                                           "I2cTracePrint",
                                           "I2cSetAddressWidth",
                                           "I2cGetDriverMetrics",
                                           "I2cWriteAfterRestart",
                                           "I2cGetVersionString",
                                           "I2cGetVersion",
                                           "I2cGetIOAddress",
                                           "I2cSetIOAddress",
                                           "I2cTraceTime",
                                           "I2cGetNumberOfPrinterPorts",
                                           "I2cGetInterfaceTypeAtIOAddress"};

// `module` is declared first, so it is loaded before the member initializers below call Get with
// it; members are initialized in declaration order. If the DLL fails to load, `module` is null and
// every lookup yields a null pointer.
struct Ostrel32 {
  HMODULE module = LoadLibraryA("Ostrel32.DLL");
  template <typename Fn>
  Fn Get(const char* name) const {
    // The cast goes through void* to turn GetProcAddress's result into the typed pointer. An
    // unknown name gives null.
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  }
  I2cOpenFn open = Get<I2cOpenFn>("I2cOpen");
  I2cHandleFn close = Get<I2cHandleFn>("I2cClose");
  I2cTransferFn write = Get<I2cTransferFn>("I2cWrite");
  I2cTransferFn read = Get<I2cTransferFn>("I2cRead");
  I2cAfterRestartFn readAfterRestart = Get<I2cAfterRestartFn>("I2cReadAfterRestart");
  I2cSetFn setAddressWidth = Get<I2cSetFn>("I2cSetAddressWidth");
  // Typed as a set function because it takes a metric index as its second argument.
  I2cSetFn driverMetrics = Get<I2cSetFn>("I2cGetDriverMetrics");
  I2cTextFn interfaceType = Get<I2cTextFn>("I2cGetInterfaceType");
  I2cSetTextFn setInterfaceType = Get<I2cSetTextFn>("I2cSetInterfaceType");
  I2cHandleFn errorNumber = Get<I2cHandleFn>("I2cGetErrorNumber");
  I2cTextFn errorMessage = Get<I2cTextFn>("I2cGetErrorMessage");
  I2cHandleFn bitrate = Get<I2cHandleFn>("I2cGetBitrate");
  I2cSetFn setBitrate = Get<I2cSetFn>("I2cSetBitrate");
  I2cHandleFn deviceAddress = Get<I2cHandleFn>("I2cGetDeviceAddress");
  I2cSetFn setDeviceAddress = Get<I2cSetFn>("I2cSetDeviceAddress");
  I2cHandleFn printerPort = Get<I2cHandleFn>("I2cGetPrinterPort");
  I2cSetFn setPrinterPort = Get<I2cSetFn>("I2cSetPrinterPort");
  I2cHandleFn settingsAreValid = Get<I2cHandleFn>("I2cSettingsAreValid");
  I2cHandleFn timeout = Get<I2cHandleFn>("I2cGetTimeout");
  I2cSetFn setTimeout = Get<I2cSetFn>("I2cSetTimeout");
  I2cSetTextFn traceOn = Get<I2cSetTextFn>("I2cSwitchTraceOn");
  I2cHandleFn traceOff = Get<I2cHandleFn>("I2cSwitchTraceOff");
  I2cSetTextFn tracePrint = Get<I2cSetTextFn>("I2cTracePrint");

  // An OLE string of 8-bit text, as the register access library reads it; freed here.
  static std::string Take(BSTR s) {
    // A null BSTR becomes the visible marker "<null>" instead of an empty string.
    if (s == nullptr) return "<null>";
    // SysStringByteLen counts bytes, so the BSTR is read as 8-bit text rather than as wide
    // characters.
    std::string text(reinterpret_cast<const char*>(s), SysStringByteLen(s));
    SysFreeString(s);
    return text;
  }
};

}  // namespace orvik::bench::test
