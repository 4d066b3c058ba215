// The stand-in "Ostrel32.DLL": the NT bus access library's functions over the simulated
// bus.  Every export takes the one process-wide lock and catches everything (guarded).
#include <windows.h>
#include <oleauto.h>

#include <cstdint>
#include <string>

#include "stand_in_state.h"

using orvik::bench::BenchSession;
using orvik::bench::BusHandleSettings;
using namespace orvik::bench::stand_in;

namespace {

// Printer ports 1 to 3 map to indices 0 to 2 of this table. I2cGetIOAddress reads it forwards, and
// I2cSetIOAddress searches it for a match.
constexpr uint32_t kPortAddresses[] = {0x378, 0x278, 0x3BC};

}  // namespace

extern "C" {

// ---- The NT bus access library's functions ----

DWORD WINAPI I2cOpen(DWORD address) {
  // guarded gives 0 when the body throws, which is the same value the export returns for a refused
  // open.
  return guarded<DWORD>(0, [&](BenchSession& s) { return s.Open(address); });
}

DWORD WINAPI I2cClose(DWORD h) {
  return guarded<DWORD>(0, [&](BenchSession& s) { return s.Close(h) ? 1u : 0u; });
}

DWORD WINAPI I2cWrite(DWORD h, DWORD length, const BYTE* bytes) {
  // The export takes the length before the bytes, but the session takes the bytes before the
  // length. The bool result becomes 1 or 0.
  return guarded<DWORD>(0, [&](BenchSession& s) { return s.Write(h, bytes, length) ? 1u : 0u; });
}

DWORD WINAPI I2cRead(DWORD h, DWORD length, BYTE* buffer) {
  return guarded<DWORD>(0, [&](BenchSession& s) { return s.Read(h, buffer, length) ? 1u : 0u; });
}

DWORD WINAPI I2cReadAfterRestart(DWORD h, DWORD subLength, const BYTE* sub, DWORD length, BYTE* buffer) {
  // The subaddress length comes before its pointer here, and after it in the session call.
  return guarded<DWORD>(
      0, [&](BenchSession& s) { return s.ReadAfterRestart(h, sub, subLength, buffer, length) ? 1u : 0u; });
}

DWORD WINAPI I2cWriteAfterRestart(DWORD h, DWORD subLength, const BYTE* sub, DWORD length, const BYTE* data) {
  return guarded<DWORD>(
      0, [&](BenchSession& s) { return s.WriteAfterRestart(h, sub, subLength, data, length) ? 1u : 0u; });
}

DWORD WINAPI I2cSetAddressWidth(DWORD h, DWORD width) {
  // Widths 0 to 4 are accepted. A larger width records kInvalidArgument on the handle, while an
  // unknown handle just returns 0, since there is no handle to store an error on.
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    BusHandleSettings* p = s.Handle(h);
    if (p == nullptr || width > 4) {
      if (p != nullptr) p->lastError = orvik::bench::kInvalidArgument;
      return 0;
    }
    p->addressWidth = width;
    // The flag is set even when the width is unchanged. It stays set until the next logged
    // transfer.
    p->addressWidthSet = true;
    return 1;
  });
}

DWORD WINAPI I2cGetDriverMetrics(DWORD h, DWORD index) {
  // An unknown handle gives 0 without asking the session. For a known handle the metric depends
  // only on index.
  return guarded<DWORD>(
      0, [&](BenchSession& s) -> DWORD { return s.Handle(h) == nullptr ? 0 : s.DriverMetric(index); });
}

BSTR WINAPI I2cGetInterfaceType(DWORD h) {
  return guarded<BSTR>(nullptr, [&](BenchSession& s) -> BSTR {
    BusHandleSettings* p = s.Handle(h);
    // An unknown handle yields an empty OLE string rather than null. Null comes only from a throw.
    return OleText(p == nullptr ? std::string() : p->interfaceGuid);
  });
}

DWORD WINAPI I2cSetInterfaceType(DWORD h, const char* guid) {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    BusHandleSettings* p = s.Handle(h);
    if (p == nullptr || guid == nullptr) return 0;
    // The GUID is stored before it is checked, so a rejected type stays on the handle. Only
    // kInvalidSettings makes the call return 0; other setting errors still return 1.
    p->interfaceGuid = guid;
    return s.SettingsError(h) == orvik::bench::kInvalidSettings ? 0 : 1;
  });
}

DWORD WINAPI I2cGetErrorNumber(DWORD h) {
  // kUnknownHandle is both the value for a throw and the answer for a handle that is not open.
  return guarded<DWORD>(orvik::bench::kUnknownHandle, [&](BenchSession& s) -> DWORD {
    BusHandleSettings* p = s.Handle(h);
    return p == nullptr ? orvik::bench::kUnknownHandle : p->lastError;
  });
}

BSTR WINAPI I2cGetErrorMessage(DWORD h) {
  return guarded<BSTR>(nullptr, [&](BenchSession& s) -> BSTR {
    BusHandleSettings* p = s.Handle(h);
    const uint32_t n = p == nullptr ? orvik::bench::kUnknownHandle : p->lastError;
    std::string text = orvik::bench::BusErrorText(n);
    // Only a configuration error gets the session's reason appended. For example, BusErrorText(8)
    // is followed by ": " and the text ConfigurationFailed stored.
    if (n == orvik::bench::kConfigurationError && !s.LastError().empty()) {
      text += ": " + s.LastError();
    }
    return OleText(text);
  });
}

// Each use defines a getter (0 for an unknown handle) and a setter that stores any value unchecked
// and returns 1.
#define ORVIK_HANDLE_FIELD(getName, setName, field)          \
  DWORD WINAPI getName(DWORD h) {                            \
    return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD { \
      BusHandleSettings* p = s.Handle(h);                    \
      return p == nullptr ? 0 : p->field;                    \
    });                                                      \
  }                                                          \
  DWORD WINAPI setName(DWORD h, DWORD value) {               \
    return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD { \
      BusHandleSettings* p = s.Handle(h);                    \
      if (p == nullptr) return 0;                            \
      p->field = value;                                      \
      return 1;                                              \
    });                                                      \
  }

ORVIK_HANDLE_FIELD(I2cGetBitrate, I2cSetBitrate, bitrate)
ORVIK_HANDLE_FIELD(I2cGetDeviceAddress, I2cSetDeviceAddress, address)
ORVIK_HANDLE_FIELD(I2cGetPrinterPort, I2cSetPrinterPort, printerPort)
ORVIK_HANDLE_FIELD(I2cGetTimeout, I2cSetTimeout, timeout)
#undef ORVIK_HANDLE_FIELD

DWORD WINAPI I2cGetIOAddress(DWORD h) {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    BusHandleSettings* p = s.Handle(h);
    // I2cSetPrinterPort stores ports unchecked, so ports outside 1 to 3 give 0 instead of indexing
    // past the table.
    if (p == nullptr || p->printerPort < 1 || p->printerPort > 3) return 0;
    return kPortAddresses[p->printerPort - 1];
  });
}

DWORD WINAPI I2cSetIOAddress(DWORD h, DWORD ioAddress) {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    BusHandleSettings* p = s.Handle(h);
    if (p == nullptr) return 0;
    // An address matching the entry at index k selects port k + 1. For example, the second entry
    // selects port 2.
    for (DWORD port = 1; port <= 3; ++port) {
      if (kPortAddresses[port - 1] == ioAddress) {
        p->printerPort = port;
        return 1;
      }
    }
    // No match leaves printerPort unchanged and records kInvalidArgument.
    p->lastError = orvik::bench::kInvalidArgument;
    return 0;
  });
}

DWORD WINAPI I2cGetNumberOfPrinterPorts(DWORD) {
  return 3;
}

BSTR WINAPI I2cGetInterfaceTypeAtIOAddress(DWORD h, DWORD) {
  // The IO address is ignored. The call goes through the export, which takes the lock itself; none
  // is held here.
  return I2cGetInterfaceType(h);
}

DWORD WINAPI I2cSettingsAreValid(DWORD h) {
  return guarded<DWORD>(orvik::bench::kUnknownHandle, [&](BenchSession& s) { return s.SettingsError(h); });
}

DWORD WINAPI I2cGetVersion(DWORD) {
  return 0x00010000;
}

BSTR WINAPI I2cGetVersionString(DWORD) {
  // This does not go through guarded, because it needs no session, so it neither takes the lock
  // nor creates the session. The try still keeps a throw from building the std::string inside the
  // library.
  try {
    return OleText("ORVIK test bench 1.0");
  } catch (...) {
    return nullptr;
  }
}

DWORD WINAPI I2cSwitchTraceOn(DWORD h, const char* file) {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    BusHandleSettings* p = s.Handle(h);
    if (p == nullptr) return 0;
    p->tracing = true;
    // A null name becomes an empty string, which sends the trace into the log only.
    p->traceFile = TextOf(file);
    return 1;
  });
}

DWORD WINAPI I2cSwitchTraceOff(DWORD h) {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    BusHandleSettings* p = s.Handle(h);
    if (p == nullptr) return 0;
    // Only the flag is cleared. traceFile keeps its value until the next I2cSwitchTraceOn
    // overwrites it.
    p->tracing = false;
    return 1;
  });
}

DWORD WINAPI I2cTracePrint(DWORD h, const char* text) {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    if (s.Handle(h) == nullptr) return 0;
    s.TracePrint(h, TextOf(text));
    return 1;
  });
}

DWORD WINAPI I2cTraceTime(DWORD h) {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    if (s.Handle(h) == nullptr) return 0;
    // The stamp comes from the simulated bus clock. LoadConfiguration links that clock to HostNs
    // only when the bus settings ask for it.
    s.TracePrint(h, "time " + std::to_string(s.Bus().ClockNs()) + " ns");
    return 1;
  });
}

}  // extern "C"
