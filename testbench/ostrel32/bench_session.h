#pragma once
// Everything the stand-in bus library does, without Windows: bus handles with their
// settings, transfers carried to the simulated bus, error numbers and texts, the trace, and
// the configuration of the bench.  The Windows shell (i2c_exports.cpp,
// bench_control_exports.cpp) adds the export table, OLE strings, the configuration file's
// location, the host clock and a lock.
//
// Not thread-safe: the shell serialises calls.

#include <cstdint>
#include <map>
#include <string>

#include "bench_config.h"
#include "i2c_bus.h"

namespace orvik::bench {

// Error numbers of a bus handle (I2cGetErrorNumber).
enum BusError : uint32_t {
  kNoError = 0,
  kNackAddress = 1,
  kNackData = 2,
  kReadEndedEarly = 3,
  kInvalidArgument = 4,
  kTransferTooLong = 5,
  kInvalidSettings = 6,
  kUnknownHandle = 7,
  kConfigurationError = 8,
};

const char* BusErrorText(uint32_t number);

extern const char* const kSingleMasterGuid;
extern const char* const kMultiMasterGuid;
extern const char* const kHardwarelessGuid;

struct BusHandleSettings {
  uint32_t address = 0;
  uint32_t bitrate = 100000;
  std::string interfaceGuid;
  uint32_t printerPort = 1;
  uint32_t timeout = 100;
  uint32_t addressWidth = 0;
  bool addressWidthSet = false;  // I2cSetAddressWidth called since the last logged transfer
  uint32_t lastError = kNoError;
  bool tracing = false;
  std::string traceFile;  // empty: trace into the log only
};

class BenchSession {
 public:
  BenchSession();

  // Replaces chips, faults and settings by a configuration text.  On failure the bus is
  // left empty, every handle reports kConfigurationError and `LastError()` says why.
  bool ConfigureText(const std::string& text);
  // The built-in configuration (flash TV chip at 41).
  void ConfigureDefault();
  // Marks the configuration as failed for a reason found outside the text (unreadable file).
  void ConfigurationFailed(const std::string& why);
  bool Configured() const { return configured_; }
  const std::string& LastError() const { return lastError_; }
  void SetLastError(const std::string& text) { lastError_ = text; }
  const BusSettings& ConfiguredBusSettings() const { return config_.bus; }

  uint32_t Open(uint32_t address);
  bool Close(uint32_t handle);
  BusHandleSettings* Handle(uint32_t handle);
  size_t OpenHandles() const { return handles_.size(); }
  // Every handle's error number back to 0 (or to the configuration error).
  void ClearHandleErrors();

  // Transfers: true on success; the handle's error number tells why not.
  bool Write(uint32_t handle, const uint8_t* data, uint32_t length);
  bool Read(uint32_t handle, uint8_t* buffer, uint32_t length);
  bool ReadAfterRestart(uint32_t handle, const uint8_t* subaddress, uint32_t subaddressLength,
                        uint8_t* buffer, uint32_t length);
  bool WriteAfterRestart(uint32_t handle, const uint8_t* subaddress, uint32_t subaddressLength,
                         const uint8_t* data, uint32_t length);

  // 0 when the handle's settings are usable, else the error number that says why not.
  uint32_t SettingsError(uint32_t handle);
  uint32_t DriverMetric(uint32_t index) const;
  // A text line into the log (and the handle's trace file when tracing).
  void TracePrint(uint32_t handle, const std::string& text);

  I2cBus& Bus() { return bus_; }

 private:
  bool Carry(uint32_t handle, TransferRequest& request, uint8_t* readBuffer);
  void Trace(const BusHandleSettings& h, const std::string& line);

  I2cBus bus_;
  BenchConfig config_;
  bool configured_ = false;
  bool configFailed_ = false;
  std::string lastError_;
  std::map<uint32_t, BusHandleSettings> handles_;
  uint32_t nextHandle_ = 1;
};

}  // namespace orvik::bench
