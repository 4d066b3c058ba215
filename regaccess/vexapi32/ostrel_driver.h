#pragma once
// OstrelDriver: the bus driver over the NT bus access library "Ostrel32.DLL" (outside the
// system).  Interfaces are set and reported as GUID texts.
#include <string>

#include "bus_driver.h"

namespace orvik::regaccess {

class OstrelDriver : public CBusDriver {
 public:
  // Loads the library and opens the bus.  When the library cannot be loaded the driver is
  // LoadFailed(); its owner then shows ShowLoadFailedBox (after releasing the bus lock).
  explicit OstrelDriver(uint8_t deviceAddress);
  static void ShowLoadFailedBox();
  ~OstrelDriver() override;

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
  void SetInterfaceGuid(const char* guid) override;
  int TakesGuids() override { return 1; }
  uint32_t GetDriverMetrics(int32_t metric) override;
  void SetTimeout(int32_t ticks) override;
  int32_t GetTimeout() override;

 private:
  struct Api;
  BusHandle handle_ = 0;
  Api* api_;
  HMODULE module_ = nullptr;
  std::string message_;  // copy of the last error message (at most 254 characters)
};

}  // namespace orvik::regaccess
