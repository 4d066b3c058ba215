#pragma once
// TolvanDriver: the bus driver over the Windows 9x bus thunk library "Tolvan32.DLL", which
// forwards to the 16-bit bus library.  Interfaces are numbers there; GUIDs are taken only
// when the three built-in interface keys could be written into the registry.
#include "bus_driver.h"

namespace orvik::regaccess {

class TolvanDriver : public CBusDriver {
 public:
  // Loads the library (no box when it cannot), registers the built-in interfaces, opens.
  explicit TolvanDriver(uint8_t deviceAddress);
  ~TolvanDriver() override;

  uint16_t Write(const uint8_t* sub, uint16_t subLen, const uint8_t* data, uint16_t len) override;
  uint16_t Read(const uint8_t* sub, uint16_t subLen, uint8_t* buffer, uint16_t len) override;
  void TraceOn(const char* text) override;
  void TraceOff() override;
  void TracePrint(const char* text) override;
  void SetBitrate(int32_t bitsPerSecond) override;
  void SetDeviceAddress(int32_t address) override;
  void SetInterfaceType(int32_t number) override;
  void SetPrinterPort(int32_t port) override;
  int32_t GetBitrate() override;
  int32_t GetInterfaceType() override;
  int32_t GetDeviceAddress() override;
  int32_t GetPrinterPort() override;
  int SettingsAreValid() override;
  const char* GetErrorMessage() override;
  int16_t GetErrorNumber() override;
  BSTR GetInterfaceGuid() override;
  int TakesGuids() override { return takesGuids_; }
  uint32_t GetDriverMetrics(int32_t metric) override;
  void SetTimeout(int32_t ticks) override;
  int32_t GetTimeout() override;

 private:
  struct Api;
  BusHandle handle_ = 0;
  Api* api_;
  HMODULE module_ = nullptr;
  int takesGuids_ = 0;
};

// Driver metrics of the thunk library by interface number (the 16-bit library has none).
uint32_t TolvanDriverMetric(int32_t interfaceNumber, int32_t metric);

}  // namespace orvik::regaccess
