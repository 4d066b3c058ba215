#pragma once
// CBusmaster: one bus connection of a device: a named section of devices.cfg, the chip's
// 7-bit address on that bus ([Communication]) and the bus driver that carries transfers.
// The driver is made at first use (Configure), which also writes the busmaster's settings
// back into devices.cfg.  Every driver call that transfers, traces, reads the error number,
// a metric or the time-out, and every driver creation, runs under the BusLock.
#include <cstdint>
#include <memory>
#include <string>

#include "vexapi32.h"

namespace orvik::regaccess {

class CBusDriver;

class CBusmaster {
 public:
  // typeName: the owning device's register-file base name (heads the bus error box).
  CBusmaster(const std::string& typeName, const std::string& name, const std::string& databaseFile);
  ~CBusmaster();
  CBusmaster(const CBusmaster&) = delete;
  CBusmaster& operator=(const CBusmaster&) = delete;

  const std::string& GetName() const { return name_; }
  const std::string& GetTypeName() const { return typeName_; }

  // Makes the driver and applies the section's settings (first use).
  void Configure();
  // Destroys the driver (nothing in the library calls it).
  void ReleaseDriver();

  // Transfers: the length asked for, or 0 on any failure.  A subaddress + data length that
  // does not fit the bus libraries' 16-bit counts sends nothing and gives 0.
  uint16_t Write(const uint8_t* sub, uint16_t subLen, const uint8_t* data, uint16_t len);
  uint16_t Read(const uint8_t* sub, uint16_t subLen, uint8_t* buffer, uint16_t len);

  // Tracing (the text goes to the bus library as it is).
  int TraceOn(const char* text);
  void TraceOff();
  void TracePrint(const char* text);

  // 1 when the last operation found no driver or the last transfer failed; shows the bus
  // error box (once, while boxes are on) for a failed transfer.
  int CheckErrors();

  // The process-wide switch of the bus error box (one for all busmasters).
  void SetMessageBoxOnErrors(int on);
  int GetMessageBoxOnErrors() const;

  // Bus parameters: fill (1, or 0 without driver) and apply (1 applied, 0 failed).
  int GetParameters(DeviceParameters* record);
  int ApplyParameters(DeviceParameters* record, int writeCommunication);

  int16_t GetLastError();
  uint32_t GetDriverMetrics(int32_t metric);
  void SetTimeout(int32_t ms);
  int32_t GetTimeout();  // milliseconds; -54 without a driver

  // Platform type: 0 the thunk driver of Windows 9x, 2 the NT bus access library.
  int PlatformType() const { return platform_; }
  bool HasDriver() const { return driver_ != nullptr; }

 private:
  bool CreateDriver();
  uint8_t DeviceAddress();
  // What Write and Read share: configures on first use, sends nothing (0, error flag set)
  // without a driver or when the lengths do not fit, runs `transfer` under the bus lock.
  template <class Transfer>
  uint16_t LockedTransfer(uint16_t subLen, uint16_t len, Transfer transfer);

  int32_t errorFlag_ = 0;
  std::string name_;
  std::string typeName_;
  std::string databaseFile_;
  std::unique_ptr<CBusDriver> driver_;
  bool windows9x_;  // the operating system is of the 9x family
  int platform_;
  uint8_t address_ = 0;
  bool addressRead_ = false;
  int driverKind_ = 0;  // 0 none, 1 thunk driver, 4 NT driver
};

}  // namespace orvik::regaccess
