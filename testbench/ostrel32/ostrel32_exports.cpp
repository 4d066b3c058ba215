// The stand-in "Ostrel32.DLL": the NT bus access library's functions over the simulated
// bus, and the bench's own control exports.  Every export takes the one process-wide lock
// and catches everything: no C++ exception leaves the library.

#include <windows.h>
#include <oleauto.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

#include "bench_exports.h"
#include "bench_session.h"
#include "fault_rule.h"

using orvik::bench::BenchLogEntry;
using orvik::bench::BenchSession;
using orvik::bench::BusHandleSettings;

namespace {

// There is one mutex per process, made on first use. guarded holds it around every session body,
// so calls from several threads run one at a time.
std::mutex& lock() {
  static std::mutex m;
  return m;
}

// This holds the session that session() creates lazily. It lives until the process ends.
std::unique_ptr<BenchSession>& sessionSlot() {
  static std::unique_ptr<BenchSession> s;
  return s;
}

uint64_t hostNs() {
  // The frequency is read once, on the first call, because it is fixed while the system runs.
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  const uint64_t ticks = static_cast<uint64_t>(now.QuadPart);
  const uint64_t f = static_cast<uint64_t>(frequency.QuadPart);
  // Ticks are split into whole seconds and a remainder so that ticks * 1e9 is never formed. For
  // example, f = 10,000,000 and ticks = 25,000,000 give 2 * 1e9 + 5,000,000 * 1e9 / 1e7 =
  // 2,500,000,000 ns.
  return ticks / f * 1000000000ull + (ticks % f) * 1000000000ull / f;
}

bool readFile(const std::string& path, std::string& text) {
  // Binary mode passes the file byte for byte, carriage returns included, to the configuration
  // parser.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return false;
  }
  std::ostringstream all;
  // The whole file buffer goes into the string in one step. If opening fails, `text` is left
  // untouched.
  all << in.rdbuf();
  text = all.str();
  return true;
}

std::string hostProgramDirectory() {
  char path[MAX_PATH + 1] = {};
  // A null module names the running program's file. n is the count written, or 0 on failure, which
  // leaves p empty and the result ".".
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p(path, n);
  const size_t slash = p.find_last_of("\\/");
  // The path is cut at the last backslash or slash. A bare name with neither gives the current
  // directory.
  return slash == std::string::npos ? std::string(".") : p.substr(0, slash);
}

// Configuration: ORVIK_BENCH_CONFIG, else bench.cfg beside the program, else the default.
void loadConfiguration(BenchSession& s) {
  char env[4096] = {};
  const DWORD n = GetEnvironmentVariableA("ORVIK_BENCH_CONFIG", env, sizeof env);
  std::string text;
  // n is the value's length when it fits, otherwise the size needed, which is at least sizeof env,
  // and 0 when the variable is unset. So only a value that fits is used; one that is too long
  // falls back to bench.cfg.
  if (n > 0 && n < sizeof env) {
    if (!readFile(env, text)) {
      s.configurationFailed(std::string("cannot read the bench configuration file ") + env +
                            " named by ORVIK_BENCH_CONFIG");
    } else {
      s.configureText(text);
    }
  } else {
    const std::string path = hostProgramDirectory() + "\\bench.cfg";
    // A missing bench.cfg selects the built-in configuration. A file that exists but cannot be
    // read fails the configuration instead.
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
      s.configureDefault();
    } else if (!readFile(path, text)) {
      s.configurationFailed("cannot read the bench configuration file " + path);
    } else {
      s.configureText(text);
    }
  }
  // This runs after every branch, failure included, so the host clock always follows the bus
  // settings the session now holds.
  if (s.busSettings().hostClock) {
    s.bus().setHostClock(hostNs);
  } else {
    s.bus().setHostClock(nullptr);
  }
}

BenchSession& session() {
  std::unique_ptr<BenchSession>& s = sessionSlot();
  // s is assigned before loadConfiguration runs. If that throws, later calls use the session as it
  // stands and do not load again.
  if (!s) {
    s = std::make_unique<BenchSession>();
    loadConfiguration(*s);
  }
  return *s;
}

template <typename R, typename F>
R guarded(R failure, F&& body) {
  try {
    // The lock is taken inside the try, so a failure to lock also returns `failure`. The lock is
    // released before the catch runs.
    std::lock_guard<std::mutex> held(lock());
    return body(session());
  } catch (...) {
    return failure;
  }
}

BSTR oleText(const std::string& text) {
  // The bytes are copied as they are into a byte-length BSTR, not widened. As with any returned
  // BSTR, the caller frees it.
  return SysAllocStringByteLen(text.c_str(), static_cast<UINT>(text.size()));
}

uint32_t copyText(const std::string& text, char* buffer, uint32_t size) {
  if (buffer != nullptr && size > 0) {
    // One byte is kept for the terminator. With size 4 and "hello", n = 3, the buffer gets "hel"
    // plus a zero, and 5 is returned so the caller sees the text was cut.
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
  }
  // A null buffer or size 0 copies nothing but still reports the length, so callers can ask for
  // the size first.
  return static_cast<uint32_t>(text.size());
}

std::string textOf(const char* p) {
  // Null becomes empty, because a std::string must not be built from a null pointer.
  return p == nullptr ? std::string() : std::string(p);
}

// Index k holds the address of printer port k + 1. Both IO address exports use only this table.
constexpr uint32_t kPortAddresses[] = {0x378, 0x278, 0x3BC};

}  // namespace

extern "C" {

// ---- The NT bus access library's functions ----

DWORD WINAPI I2cOpen(DWORD address) {
  return guarded<DWORD>(0, [&](BenchSession& s) { return s.open(address); });
}

DWORD WINAPI I2cClose(DWORD h) {
  return guarded<DWORD>(0, [&](BenchSession& s) { return s.close(h) ? 1u : 0u; });
}

DWORD WINAPI I2cWrite(DWORD h, DWORD length, const BYTE* bytes) {
  // The export takes the length first and the bytes second, while the session takes them in the
  // other order.
  return guarded<DWORD>(0, [&](BenchSession& s) { return s.write(h, bytes, length) ? 1u : 0u; });
}

DWORD WINAPI I2cRead(DWORD h, DWORD length, BYTE* buffer) {
  return guarded<DWORD>(0, [&](BenchSession& s) { return s.read(h, buffer, length) ? 1u : 0u; });
}

DWORD WINAPI I2cReadAfterRestart(DWORD h, DWORD subLength, const BYTE* sub, DWORD length, BYTE* buffer) {
  return guarded<DWORD>(
      0, [&](BenchSession& s) { return s.readAfterRestart(h, sub, subLength, buffer, length) ? 1u : 0u; });
}

DWORD WINAPI I2cWriteAfterRestart(DWORD h, DWORD subLength, const BYTE* sub, DWORD length, const BYTE* data) {
  return guarded<DWORD>(
      0, [&](BenchSession& s) { return s.writeAfterRestart(h, sub, subLength, data, length) ? 1u : 0u; });
}

DWORD WINAPI I2cSetAddressWidth(DWORD h, DWORD width) {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    BusHandleSettings* p = s.handle(h);
    // Widths above 4 record kInvalidArgument. An unknown handle returns 0 with nothing recorded.
    if (p == nullptr || width > 4) {
      if (p != nullptr) p->lastError = orvik::bench::kInvalidArgument;
      return 0;
    }
    p->addressWidth = width;
    p->addressWidthSet = true;
    return 1;
  });
}

DWORD WINAPI I2cGetDriverMetrics(DWORD h, DWORD index) {
  return guarded<DWORD>(
      0, [&](BenchSession& s) -> DWORD { return s.handle(h) == nullptr ? 0 : s.driverMetric(index); });
}

BSTR WINAPI I2cGetInterfaceType(DWORD h) {
  return guarded<BSTR>(nullptr, [&](BenchSession& s) -> BSTR {
    BusHandleSettings* p = s.handle(h);
    return oleText(p == nullptr ? std::string() : p->interfaceGuid);
  });
}

DWORD WINAPI I2cSetInterfaceType(DWORD h, const char* guid) {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    BusHandleSettings* p = s.handle(h);
    if (p == nullptr || guid == nullptr) return 0;
    p->interfaceGuid = guid;
    // The GUID stays stored even when rejected. Only kInvalidSettings turns the result into 0.
    return s.settingsError(h) == orvik::bench::kInvalidSettings ? 0 : 1;
  });
}

DWORD WINAPI I2cGetErrorNumber(DWORD h) {
  return guarded<DWORD>(orvik::bench::kUnknownHandle, [&](BenchSession& s) -> DWORD {
    BusHandleSettings* p = s.handle(h);
    return p == nullptr ? orvik::bench::kUnknownHandle : p->lastError;
  });
}

BSTR WINAPI I2cGetErrorMessage(DWORD h) {
  return guarded<BSTR>(nullptr, [&](BenchSession& s) -> BSTR {
    BusHandleSettings* p = s.handle(h);
    const uint32_t n = p == nullptr ? orvik::bench::kUnknownHandle : p->lastError;
    std::string text = orvik::bench::busErrorText(n);
    // The session's reason is appended only to a configuration error, and only when a reason is
    // present.
    if (n == orvik::bench::kConfigurationError && !s.lastError().empty()) {
      text += ": " + s.lastError();
    }
    return oleText(text);
  });
}

// Each getter gives 0 for an unknown handle. Each setter stores the value without a range check.
#define ORVIK_HANDLE_FIELD(getName, setName, field)          \
  DWORD WINAPI getName(DWORD h) {                            \
    return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD { \
      BusHandleSettings* p = s.handle(h);                    \
      return p == nullptr ? 0 : p->field;                    \
    });                                                      \
  }                                                          \
  DWORD WINAPI setName(DWORD h, DWORD value) {               \
    return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD { \
      BusHandleSettings* p = s.handle(h);                    \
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
    BusHandleSettings* p = s.handle(h);
    // This guard keeps an unchecked printerPort, such as 0 or 7, from indexing outside the table.
    if (p == nullptr || p->printerPort < 1 || p->printerPort > 3) return 0;
    return kPortAddresses[p->printerPort - 1];
  });
}

DWORD WINAPI I2cSetIOAddress(DWORD h, DWORD ioAddress) {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    BusHandleSettings* p = s.handle(h);
    if (p == nullptr) return 0;
    // A matching address selects the port whose index is one less. An unmatched one falls through
    // to kInvalidArgument.
    for (DWORD port = 1; port <= 3; ++port) {
      if (kPortAddresses[port - 1] == ioAddress) {
        p->printerPort = port;
        return 1;
      }
    }
    p->lastError = orvik::bench::kInvalidArgument;
    return 0;
  });
}

DWORD WINAPI I2cGetNumberOfPrinterPorts(DWORD) {
  return 3;
}

BSTR WINAPI I2cGetInterfaceTypeAtIOAddress(DWORD h, DWORD) {
  // The export is reused, and it takes the lock itself. No lock is held at this point.
  return I2cGetInterfaceType(h);
}

DWORD WINAPI I2cSettingsAreValid(DWORD h) {
  return guarded<DWORD>(orvik::bench::kUnknownHandle, [&](BenchSession& s) { return s.settingsError(h); });
}

DWORD WINAPI I2cGetVersion(DWORD) {
  return 0x00010000;
}

BSTR WINAPI I2cGetVersionString(DWORD) {
  // Not guarded: the string is constant, and the session is never needed.
  try {
    return oleText("ORVIK test bench 1.0");
  } catch (...) {
    return nullptr;
  }
}

DWORD WINAPI I2cSwitchTraceOn(DWORD h, const char* file) {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    BusHandleSettings* p = s.handle(h);
    if (p == nullptr) return 0;
    p->tracing = true;
    p->traceFile = textOf(file);
    return 1;
  });
}

DWORD WINAPI I2cSwitchTraceOff(DWORD h) {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    BusHandleSettings* p = s.handle(h);
    if (p == nullptr) return 0;
    p->tracing = false;
    return 1;
  });
}

DWORD WINAPI I2cTracePrint(DWORD h, const char* text) {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    if (s.handle(h) == nullptr) return 0;
    s.tracePrint(h, textOf(text));
    return 1;
  });
}

DWORD WINAPI I2cTraceTime(DWORD h) {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    if (s.handle(h) == nullptr) return 0;
    // The time is read from the bus's clock, not directly from the host.
    s.tracePrint(h, "time " + std::to_string(s.bus().clockNs()) + " ns");
    return 1;
  });
}

// ---- The bench's own exports ----

DWORD WINAPI BenchReset() {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    // The configuration is reloaded and each handle's error number is reset, but handles stay
    // open. Success means the session's last error text is empty afterwards.
    loadConfiguration(s);
    s.clearHandleErrors();
    return s.lastError().empty() ? 1 : 0;
  });
}

DWORD WINAPI BenchLoadConfigText(const char* text) {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    const bool ok = s.configureText(textOf(text));
    // The host clock is linked only when the text was accepted and asks for it. A rejected text
    // turns the host clock off.
    s.bus().setHostClock(ok && s.busSettings().hostClock ? std::function<uint64_t()>(hostNs) : nullptr);
    return ok ? 1 : 0;
  });
}

DWORD WINAPI BenchGetLastError(char* buffer, DWORD size) {
  // The full length of the error text is returned, which can exceed what fit in the buffer.
  return guarded<DWORD>(0, [&](BenchSession& s) { return copyText(s.lastError(), buffer, size); });
}

DWORD WINAPI BenchResetLog() {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    s.bus().resetLog();
    return 1;
  });
}

DWORD WINAPI BenchGetLogCount() {
  return guarded<DWORD>(0, [&](BenchSession& s) { return static_cast<DWORD>(s.bus().log().size()); });
}

DWORD WINAPI BenchGetLogEntry(DWORD index, BenchLogEntry* out) {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    if (out == nullptr || index >= s.bus().log().size()) return 0;
    // Callers built against the first 48-byte record keep getting exactly that much.
    const uint32_t size = out->size;
    // Only the current record size or the first 48-byte size is accepted. Any other size,
    // including an uninitialised one, returns 0.
    if (size != sizeof(BenchLogEntry) && size != orvik::bench::kBenchLogEntryFirstSize) return 0;
    const orvik::bench::LogEntry& e = s.bus().log().at(index);
    // The record is filled in full, but only `size` bytes are copied out, so a 48-byte caller
    // receives the leading fields of the same layout.
    BenchLogEntry full{};
    // The size field echoes the size the caller asked for.
    full.size = size;
    full.kind = static_cast<uint32_t>(e.kind);
    full.address = e.address;
    full.writeLength = static_cast<uint32_t>(e.written.size());
    full.readLength = static_cast<uint32_t>(e.readLength);
    full.outcome = static_cast<uint32_t>(e.outcome);
    full.index = static_cast<uint32_t>(e.index);
    full.flags = e.flags;
    full.startNs = e.startNs;
    full.durationNs = e.durationNs;
    full.addressWidth = e.addressWidth;
    full.addressWidthSet = e.addressWidthSet ? 1u : 0u;
    std::memcpy(out, &full, size);
    return 1;
  });
}

DWORD WINAPI BenchGetLogData(DWORD index, DWORD which, BYTE* buffer, DWORD size) {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    // which = 0 selects the written bytes and 1 the read bytes. Any other value, or an index past
    // the end, gives 0.
    if (index >= s.bus().log().size() || which > 1) return 0;
    const orvik::bench::LogEntry& e = s.bus().log().at(index);
    const std::vector<uint8_t>& bytes = which == 0 ? e.written : e.read;
    // At most `size` bytes are copied, and a null buffer copies none. For example, 10 bytes with
    // size 4 returns 4, so unlike the text exports the full length cannot be learned here.
    const size_t n = buffer == nullptr ? 0 : (bytes.size() < size ? bytes.size() : size);
    if (n > 0) std::memcpy(buffer, bytes.data(), n);
    return static_cast<DWORD>(n);
  });
}

DWORD WINAPI BenchGetLogText(char* buffer, DWORD size) {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    const std::string text = s.bus().log().text();
    copyText(text, buffer, size);
    // The text length plus one is returned, which is the buffer size needed. Calling with a null
    // buffer therefore asks how much to allocate.
    return static_cast<DWORD>(text.size() + 1);
  });
}

DWORD WINAPI BenchGetWireTime(uint64_t* ns) {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    if (ns == nullptr) return 0;
    *ns = s.bus().wireTimeNs();
    return 1;
  });
}

DWORD WINAPI BenchGetBusClock(uint64_t* ns) {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    if (ns == nullptr) return 0;
    *ns = s.bus().clockNs();
    return 1;
  });
}

DWORD WINAPI BenchArmFault(const char* rule) {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    orvik::bench::KeyValues pairs;
    orvik::bench::FaultRule fault;
    std::string error;
    // The rule is parsed in two steps, key-value split and then rule. Either failure stores the
    // reason with the export's name in front and returns 0.
    if (!orvik::bench::splitKeyValues(textOf(rule), pairs, error) ||
        !orvik::bench::parseFaultRule(pairs, fault, error)) {
      s.setLastError("BenchArmFault: " + error);
      return 0;
    }
    // An id of 0 means the bus refused the rule. Any other id is what BenchGetFaultHits takes.
    const uint32_t id = s.bus().armFault(fault, error);
    if (id == 0) s.setLastError("BenchArmFault: " + error);
    return id;
  });
}

DWORD WINAPI BenchClearFaults() {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    // Only the bus's fault list is cleared. Each id it handed out becomes unknown to
    // BenchGetFaultHits.
    s.bus().faults().clear();
    return 1;
  });
}

DWORD WINAPI BenchGetFaultHits(DWORD id) {
  return guarded<DWORD>(0, [&](BenchSession& s) { return static_cast<DWORD>(s.bus().faults().hits(id)); });
}

DWORD WINAPI BenchReadChipMemory(DWORD address, const char* area, DWORD offset, BYTE* buffer, DWORD length) {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    // Addresses above 127 are refused before the narrowing cast. Otherwise 300 would wrap to 44
    // and reach a different chip.
    orvik::bench::BenchChip* chip = address > 127 ? nullptr : s.bus().chip(static_cast<uint8_t>(address));
    if (chip == nullptr || buffer == nullptr) return 0;
    return static_cast<DWORD>(chip->readMemory(textOf(area), offset, buffer, length));
  });
}

DWORD WINAPI BenchWriteChipMemory(DWORD address, const char* area, DWORD offset, const BYTE* data,
                                  DWORD length) {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    orvik::bench::BenchChip* chip = address > 127 ? nullptr : s.bus().chip(static_cast<uint8_t>(address));
    if (chip == nullptr || data == nullptr) return 0;
    return static_cast<DWORD>(chip->writeMemory(textOf(area), offset, data, length));
  });
}

DWORD WINAPI BenchGetChipInfo(DWORD address, char* buffer, DWORD size) {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    orvik::bench::BenchChip* chip = address > 127 ? nullptr : s.bus().chip(static_cast<uint8_t>(address));
    // An unknown address copies an empty string and returns 0.
    if (chip == nullptr) return copyText("", buffer, size);
    return copyText(chip->info(), buffer, size);
  });
}

DWORD WINAPI BenchSetChipState(DWORD address, const char* key, DWORD value) {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    orvik::bench::BenchChip* chip = address > 127 ? nullptr : s.bus().chip(static_cast<uint8_t>(address));
    if (chip == nullptr) return 0;
    // The chip receives the current bus clock as the moment of the change.
    return chip->setState(textOf(key), value, s.bus().clockNs()) ? 1 : 0;
  });
}

}  // extern "C"
