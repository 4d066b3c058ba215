#pragma once
// CBusDriver: the bus library of one busmaster, behind one interface.  Two implementations:
// OstrelDriver over the NT bus access library "Ostrel32.DLL" and TolvanDriver over the
// Windows 9x bus thunk library "Tolvan32.DLL".  A driver loads its library and opens one bus
// handle for the busmaster's I2C address when it is built, and closes and unloads when it is
// destroyed.  Drivers take no lock: the busmaster calls them under the BusLock where needed.
#include <windows.h>
#include <oleauto.h>

#include <cstdint>

namespace orvik::regaccess {

// Handle of an open bus, as the bus libraries return it (a 32-bit value).
using BusHandle = uint32_t;

class CBusDriver {
 public:
  virtual ~CBusDriver() = default;

  // True when the bus library could not be loaded (or lacks a function that is called
  // without a presence test): the busmaster then discards the driver.
  bool LoadFailed() const { return loadFailed_; }

  // Transfers: each sets LastTransferFailed from the library's answer, sets the process-wide
  // bus-activity flag and returns the length asked for.  `subLen` 0 means no subaddress;
  // the caller has checked that subLen + len fits a 16-bit count.
  virtual uint16_t Write(const uint8_t* sub, uint16_t subLen, const uint8_t* data, uint16_t len) = 0;
  virtual uint16_t Read(const uint8_t* sub, uint16_t subLen, uint8_t* buffer, uint16_t len) = 0;
  int LastTransferFailed() const { return lastTransferFailed_; }

  // Tracing: the text is the bus library's business.
  virtual void TraceOn(const char* text) = 0;
  virtual void TraceOff() = 0;
  virtual void TracePrint(const char* text) = 0;

  // Settings; results of the set calls are not looked at (SettingsAreValid decides).
  virtual void SetBitrate(int32_t bitsPerSecond) = 0;
  virtual void SetDeviceAddress(int32_t address) = 0;
  virtual void SetInterfaceType(int32_t number) = 0;
  virtual void SetPrinterPort(int32_t port) = 0;
  virtual int32_t GetBitrate() = 0;
  virtual int32_t GetInterfaceType() = 0;  // InterfaceType number (0 for an unknown GUID)
  virtual int32_t GetDeviceAddress() = 0;
  virtual int32_t GetPrinterPort() = 0;
  virtual int UsesIoBase() { return 0; }
  // 1 when the library accepts the current settings.
  virtual int SettingsAreValid() = 0;

  // The library's message for the last error (library- or driver-owned text, may be null).
  virtual const char* GetErrorMessage() = 0;
  virtual int16_t GetErrorNumber() = 0;

  // Interface GUIDs: a new OLE string of 8-bit text (caller frees); set by text.
  virtual BSTR GetInterfaceGuid();
  virtual void SetInterfaceGuid(const char* guid) {}
  virtual int TakesGuids() { return 0; }

  virtual uint32_t GetDriverMetrics(int32_t metric) = 0;
  virtual void SetTimeout(int32_t ticks) {}
  virtual int32_t GetTimeout() = 0;

 protected:
  // Records a transfer's outcome (library result 0 = failure) and the bus activity.
  void NoteTransfer(uint32_t libraryResult);

  bool loadFailed_ = false;
  int lastTransferFailed_ = 0;
};

// The process-wide bus-activity flag: set by every transfer, read and cleared by
// GetBusActivity.
int TakeBusActivity();

}  // namespace orvik::regaccess
