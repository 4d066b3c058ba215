/*
 * Loads the DLL by name with LoadLibraryA at construction, binds each bench export to a typed
 * function pointer with GetProcAddress, and wraps each pointer in a small call that turns buffers
 * and out-parameters into strings, vectors and values. Callers must check Ok() before any other
 * call, because the wrappers call their pointers without a null test. The object owns the module
 * handle and frees it on destruction.
 */
#pragma once
// For Windows tests: binds the bench exports of the "Ostrel32.DLL" that the process has
// loaded (or loads it by name) and wraps them in a few convenient calls.
//
//   orvik::bench::BenchControl bench;          // LoadLibrary("Ostrel32.DLL")
//   bench.LoadConfig("[Chip 41]\nModel=rom\n");
//   ... run the code under test ...
//   EXPECT_EQ(bench.LogText(), "#1 W 41 w=C3 r= ok\n...");

#include <windows.h>

#include <string>
#include <vector>

#include "bench_exports.h"

namespace orvik::bench {

class BenchControl {
 public:
  BenchControl() : module_(LoadLibraryA("Ostrel32.DLL")) {
    // When the load fails, nothing is bound and every pointer stays null, so Ok() reports false
    // through module_.
    if (module_ == nullptr) return;
    // Each Bind clears complete_ if its export is absent, so one missing name makes Ok() false
    // while the other exports are still bound.
    Bind(reset_, "BenchReset");
    Bind(loadConfigText_, "BenchLoadConfigText");
    Bind(lastError_, "BenchGetLastError");
    Bind(resetLog_, "BenchResetLog");
    Bind(logCount_, "BenchGetLogCount");
    Bind(logEntry_, "BenchGetLogEntry");
    Bind(logData_, "BenchGetLogData");
    Bind(logText_, "BenchGetLogText");
    Bind(wireTime_, "BenchGetWireTime");
    Bind(busClock_, "BenchGetBusClock");
    Bind(armFault_, "BenchArmFault");
    Bind(clearFaults_, "BenchClearFaults");
    Bind(faultHits_, "BenchGetFaultHits");
    Bind(readMemory_, "BenchReadChipMemory");
    Bind(writeMemory_, "BenchWriteChipMemory");
    Bind(chipInfo_, "BenchGetChipInfo");
    Bind(setChipState_, "BenchSetChipState");
  }
  ~BenchControl() {
    // This releases the reference taken by LoadLibraryA; if the process had already loaded the
    // DLL, it only lowers the count.
    if (module_ != nullptr) FreeLibrary(module_);
  }
  // Copying is deleted because two objects would each call FreeLibrary on the same handle.
  BenchControl(const BenchControl&) = delete;
  BenchControl& operator=(const BenchControl&) = delete;

  bool Ok() const { return module_ != nullptr && complete_; }

  bool Reset() { return reset_() != 0; }
  bool LoadConfig(const std::string& text) { return loadConfigText_(text.c_str()) != 0; }
  std::string LastError() {
    char buffer[1024] = {};
    // The zero-filled buffer gives an empty string if the export writes nothing.
    lastError_(buffer, sizeof buffer);
    return buffer;
  }
  void ResetLog() { resetLog_(); }
  uint32_t LogCount() { return logCount_(); }
  bool LogEntryAt(uint32_t index, BenchLogEntry& entry) {
    // The size is set before the call because the export accepts only the full 56-byte record or
    // the older 48-byte one, and returns 0 for any other size.
    entry.size = sizeof entry;
    return logEntry_(index, &entry) != 0;
  }
  std::vector<uint8_t> LogBytes(uint32_t index, bool readSide) {
    // This asks for up to 64 KiB from the chosen side (written bytes, or read bytes when readSide
    // is true), then shrinks the vector to the count returned, which is 0 for a bad index.
    std::vector<uint8_t> bytes(65536);
    bytes.resize(logData_(index, readSide ? 1 : 0, bytes.data(), static_cast<uint32_t>(bytes.size())));
    return bytes;
  }
  std::string LogText() {
    // The first call, with no buffer, returns the text size plus one for the terminator, and the
    // second call fills the string. The resize drops the terminator: needed 5 leaves 4 characters,
    // and 0 gives an empty string.
    const uint32_t needed = logText_(nullptr, 0);
    std::string text(needed, '\0');
    logText_(&text[0], needed);
    text.resize(needed > 0 ? needed - 1 : 0);
    return text;
  }
  uint64_t WireTimeNs() {
    // The return value is ignored, so ns stays 0 when the export does not write it.
    uint64_t ns = 0;
    wireTime_(&ns);
    return ns;
  }
  uint64_t BusClockNs() {
    uint64_t ns = 0;
    busClock_(&ns);
    return ns;
  }
  // Returns the new fault's id, or 0 when the rule does not parse or the bus rejects it;
  // LastError() then holds the reason.
  uint32_t ArmFault(const std::string& rule) { return armFault_(rule.c_str()); }
  void ClearFaults() { clearFaults_(); }
  uint32_t FaultHits(uint32_t id) { return faultHits_(id); }
  std::vector<uint8_t> ReadMemory(uint32_t address, const std::string& area, uint32_t offset,
                                  uint32_t length) {
    // The vector is cut to the byte count the export reports, so an address above 127 or an
    // unbound chip gives an empty vector.
    std::vector<uint8_t> bytes(length);
    bytes.resize(readMemory_(address, area.c_str(), offset, bytes.data(), length));
    return bytes;
  }
  uint32_t WriteMemory(uint32_t address, const std::string& area, uint32_t offset,
                       const std::vector<uint8_t>& data) {
    return writeMemory_(address, area.c_str(), offset, data.data(), static_cast<uint32_t>(data.size()));
  }
  std::string ChipInfo(uint32_t address) {
    char buffer[1024] = {};
    chipInfo_(address, buffer, sizeof buffer);
    return buffer;
  }
  bool SetChipState(uint32_t address, const std::string& key, uint32_t value) {
    return setChipState_(address, key.c_str(), value) != 0;
  }

 private:
  template <typename Fn>
  void Bind(Fn& fn, const char* name) {
    // The cast goes through void* to turn the FARPROC into the exact typed pointer.
    fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    complete_ = complete_ && fn != nullptr;
  }

  HMODULE module_;
  bool complete_ = true;
  BenchResetFn reset_ = nullptr;
  BenchLoadConfigTextFn loadConfigText_ = nullptr;
  BenchGetLastErrorFn lastError_ = nullptr;
  BenchResetLogFn resetLog_ = nullptr;
  BenchGetLogCountFn logCount_ = nullptr;
  BenchGetLogEntryFn logEntry_ = nullptr;
  BenchGetLogDataFn logData_ = nullptr;
  BenchGetLogTextFn logText_ = nullptr;
  BenchGetWireTimeFn wireTime_ = nullptr;
  BenchGetBusClockFn busClock_ = nullptr;
  BenchArmFaultFn armFault_ = nullptr;
  BenchClearFaultsFn clearFaults_ = nullptr;
  BenchGetFaultHitsFn faultHits_ = nullptr;
  BenchReadChipMemoryFn readMemory_ = nullptr;
  BenchWriteChipMemoryFn writeMemory_ = nullptr;
  BenchGetChipInfoFn chipInfo_ = nullptr;
  BenchSetChipStateFn setChipState_ = nullptr;
};

}  // namespace orvik::bench
