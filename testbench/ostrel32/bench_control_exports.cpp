// The bench's own exports of the stand-in "Ostrel32.DLL" (not part of the real library):
// configuration, the transfer log, wire time, faults and the chips' memories and states.
// Tests and the Wine benchmark use them through bench_control.h.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "bench_exports.h"
#include "fault_rule.h"
#include "stand_in_state.h"

using orvik::bench::BenchLogEntry;
using orvik::bench::BenchSession;
using orvik::bench::BusHandleSettings;
using namespace orvik::bench::stand_in;

extern "C" {

// Every export hands its body to guarded with 0 as the fallback result. This one reloads the
// configuration, resets each handle's error, and succeeds only if no session error remains.
DWORD WINAPI BenchReset() {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    LoadConfiguration(s);
    // This runs after the reload so each handle takes the new state: kConfigurationError if
    // loading failed, otherwise kNoError.
    s.ClearHandleErrors();
    return s.LastError().empty() ? 1 : 0;
  });
}

DWORD WINAPI BenchLoadConfigText(const char* text) {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    const bool ok = s.ConfigureText(TextOf(text));
    // The host clock is installed only when the text parsed and built and its bus settings ask for
    // one; a failed load or a false hostClock removes any earlier clock.
    s.Bus().SetHostClock(ok && s.ConfiguredBusSettings().hostClock ? std::function<uint64_t()>(HostNs)
                                                                   : nullptr);
    return ok ? 1 : 0;
  });
}

DWORD WINAPI BenchGetLastError(char* buffer, DWORD size) {
  return guarded<DWORD>(0, [&](BenchSession& s) { return CopyText(s.LastError(), buffer, size); });
}

DWORD WINAPI BenchResetLog() {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    s.Bus().ResetLog();
    return 1;
  });
}

DWORD WINAPI BenchGetLogCount() {
  return guarded<DWORD>(0, [&](BenchSession& s) { return static_cast<DWORD>(s.Bus().Log().Size()); });
}

DWORD WINAPI BenchGetLogEntry(DWORD index, BenchLogEntry* out) {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    // A null record, or an index at or past the log size, yields 0 without touching out.
    if (out == nullptr || index >= s.Bus().Log().Size()) return 0;
    // Callers built against the first 48-byte record keep getting exactly that much.
    const uint32_t size = out->size;
    // Any size other than 56 or 48 is refused, so a caller that leaves size unset gets 0.
    if (size != sizeof(BenchLogEntry) && size != orvik::bench::kBenchLogEntryFirstSize) return 0;
    const orvik::bench::LogEntry& e = s.Bus().Log().At(index);
    // The record is built zeroed and only size bytes are copied out, so a 48-byte caller never has
    // the address-width fields written past its record.
    BenchLogEntry full{};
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
    // which is 0 for the written bytes and 1 for the read bytes; any other value returns 0.
    if (index >= s.Bus().Log().Size() || which > 1) return 0;
    const orvik::bench::LogEntry& e = s.Bus().Log().At(index);
    const std::vector<uint8_t>& bytes = which == 0 ? e.written : e.read;
    // Copies the smaller of the stored count and size: 10 stored bytes into size 4 gives 4. A null
    // buffer copies nothing and returns 0.
    const size_t n = buffer == nullptr ? 0 : (bytes.size() < size ? bytes.size() : size);
    if (n > 0) std::memcpy(buffer, bytes.data(), n);
    return static_cast<DWORD>(n);
  });
}

DWORD WINAPI BenchGetLogText(char* buffer, DWORD size) {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    const std::string text = s.Bus().Log().Text();
    CopyText(text, buffer, size);
    // Returns the full size including the terminator rather than the amount copied, so a first
    // call with size 0 learns the buffer needed.
    return static_cast<DWORD>(text.size() + 1);
  });
}

DWORD WINAPI BenchGetWireTime(uint64_t* ns) {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    if (ns == nullptr) return 0;
    *ns = s.Bus().WireTimeNs();
    return 1;
  });
}

DWORD WINAPI BenchGetBusClock(uint64_t* ns) {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    if (ns == nullptr) return 0;
    *ns = s.Bus().ClockNs();
    return 1;
  });
}

DWORD WINAPI BenchArmFault(const char* rule) {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    orvik::bench::KeyValues pairs;
    orvik::bench::FaultRule fault;
    std::string error;
    // Parsing runs in two steps: the text is split into key-value pairs, then read as a fault
    // rule. Either failure records its message as the session error and returns 0.
    if (!orvik::bench::SplitKeyValues(TextOf(rule), pairs, error) ||
        !orvik::bench::ParseFaultRule(pairs, fault, error)) {
      s.SetLastError("BenchArmFault: " + error);
      return 0;
    }
    // The bus returns id 0 when it rejects the rule, and 0 is also this export's failure value.
    const uint32_t id = s.Bus().ArmFault(fault, error);
    if (id == 0) s.SetLastError("BenchArmFault: " + error);
    return id;
  });
}

DWORD WINAPI BenchClearFaults() {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    s.Bus().Faults().Clear();
    return 1;
  });
}

DWORD WINAPI BenchGetFaultHits(DWORD id) {
  return guarded<DWORD>(0, [&](BenchSession& s) { return static_cast<DWORD>(s.Bus().Faults().Hits(id)); });
}

DWORD WINAPI BenchReadChipMemory(DWORD address, const char* area, DWORD offset, BYTE* buffer, DWORD length) {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    // Addresses above 127 are rejected before the uint8_t cast, which would otherwise fold 0x141
    // onto chip 0x41.
    orvik::bench::BenchChip* chip = address > 127 ? nullptr : s.Bus().Chip(static_cast<uint8_t>(address));
    if (chip == nullptr || buffer == nullptr) return 0;
    return static_cast<DWORD>(chip->ReadMemory(TextOf(area), offset, buffer, length));
  });
}

DWORD WINAPI BenchWriteChipMemory(DWORD address, const char* area, DWORD offset, const BYTE* data,
                                  DWORD length) {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    orvik::bench::BenchChip* chip = address > 127 ? nullptr : s.Bus().Chip(static_cast<uint8_t>(address));
    if (chip == nullptr || data == nullptr) return 0;
    return static_cast<DWORD>(chip->WriteMemory(TextOf(area), offset, data, length));
  });
}

DWORD WINAPI BenchGetChipInfo(DWORD address, char* buffer, DWORD size) {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    orvik::bench::BenchChip* chip = address > 127 ? nullptr : s.Bus().Chip(static_cast<uint8_t>(address));
    // An unknown chip still yields text, the empty string, through CopyText.
    if (chip == nullptr) return CopyText("", buffer, size);
    return CopyText(chip->Info(), buffer, size);
  });
}

DWORD WINAPI BenchSetChipState(DWORD address, const char* key, DWORD value) {
  return guarded<DWORD>(0, [&](BenchSession& s) -> DWORD {
    orvik::bench::BenchChip* chip = address > 127 ? nullptr : s.Bus().Chip(static_cast<uint8_t>(address));
    if (chip == nullptr) return 0;
    // The state change is handed the current bus clock as its time.
    return chip->SetState(TextOf(key), value, s.Bus().ClockNs()) ? 1 : 0;
  });
}

}  // extern "C"
