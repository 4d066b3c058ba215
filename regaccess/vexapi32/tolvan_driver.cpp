/*
 * Binds the exports of the bus library, loaded by name, into a table of typed function pointers
 * and forwards each bus-driver call to it with the handle opened in the constructor. Construction
 * loads and binds, registers interface GUIDs, then opens the bus; any failure leaves no module and
 * sets the load-failed flag. The error, error-message and trace exports take no bus handle, so
 * they act on the library as a whole. Interface types are numbers here, and GUID texts and driver
 * metrics are derived from the interface number through a fixed table.
 */
#include "tolvan_driver.h"

#include <cstring>

#include "interface_guids.h"
#include "interface_registry.h"
#include "library_binding.h"
#include "ole_text.h"

namespace orvik::regaccess {

// Entry points of "Tolvan32.DLL".  Every argument is one 32-bit stack slot; 16-bit word
// arguments pass their low 16 bits.  Results: `int32_t` for 16-bit results that the thunk
// widens (sign or zero), `uint32_t` for 32-bit results and the raw 16-bit interface number
// (whose upper half is undefined), text pointers owned by the 16-bit library.
struct TolvanDriver::Api {
  BusHandle(WINAPI* i2cOpen)(uint32_t address);
  void(WINAPI* i2cClose)(BusHandle);
  int32_t(WINAPI* i2cReadEx)(BusHandle, uint8_t* buffer, uint32_t count);
  int32_t(WINAPI* i2cWriteEx)(BusHandle, const uint8_t* buffer, uint32_t count);
  int32_t(WINAPI* i2cReadAfterRestartEx)(BusHandle, uint8_t* buffer, uint32_t count, const uint8_t* sub,
                                         uint32_t subCount);
  // No handle is passed, so the error number and message are those the library holds, not ones
  // tied to this driver's handle.
  int32_t(WINAPI* i2cGetErrorNumber)();
  uint32_t(WINAPI* i2cGetInterfaceType)(BusHandle);
  const char*(WINAPI* i2cGetErrorMessage)();
  uint32_t(WINAPI* i2cSetPrinterPort)(BusHandle, uint32_t port);
  uint32_t(WINAPI* i2cGetBitrate)(BusHandle);
  void(WINAPI* i2cSetBitrate)(BusHandle, uint32_t);
  int32_t(WINAPI* i2cGetTimeout)(BusHandle);
  void(WINAPI* i2cSetTimeout)(BusHandle, uint32_t ticks);
  int32_t(WINAPI* i2cGetIOAddress)(BusHandle);
  int32_t(WINAPI* i2cGetDeviceAddress)(BusHandle);
  void(WINAPI* i2cSetDeviceAddress)(BusHandle, uint32_t);
  void(WINAPI* i2cSetInterfaceType)(BusHandle, uint32_t);
  // The second argument is an out-parameter that SettingsAreValid supplies and then discards.
  int32_t(WINAPI* i2cSettingsAreValid)(BusHandle, uint32_t* scratch);
  void(WINAPI* i2cSwitchTraceOff)();
  void(WINAPI* i2cSwitchTraceOn)(const char*);
  void(WINAPI* i2cTracePrint)(const char*);
  // Turns an I/O address into a port number; GetPrinterPort feeds it the address that
  // i2cGetIOAddress reports.
  int32_t(WINAPI* getPortNumberOfIOAddress)(uint32_t ioAddress);
  // Looked up, never called.
  FARPROC i2cGetVersionString, i2cGetVersion, i2cSetIOAddress, i2cTraceTime, i2cWriteAfterRestartEx,
      getNumberOfPrinterPorts, getIOAddressOfPortNumber, i2cGetExtendedErrorMessage,
      i2cGetInterfaceTypeAtIOAddress;
};

namespace {

// Reinterprets the address of a typed function-pointer field as a FARPROC slot, so one table can
// hand fields of every signature to BindFunctions in the same form.
template <class P>
FARPROC* Slot(P* entry) {
  return reinterpret_cast<FARPROC*>(entry);
}

}  // namespace

// For example, kMultiMaster with metric 2 gives 98000, kSingleMaster with metric 3 gives 32752, a
// metric outside 0..3 gives 0, and any other interface number gives 0.
uint32_t TolvanDriverMetric(int32_t interfaceNumber, int32_t metric) {
  // Rows: metric 0 port kind, 1 lowest bit rate, 2 highest bit rate, 3 largest transfer.
  static const uint32_t kSingleOrHardwarelessRow[4] = {0, 1000, 100000, 32752};
  static const uint32_t kMultiMasterRow[4] = {0, 1600, 98000, 255};
  if (metric < 0 || metric > 3) return 0;
  if (interfaceNumber == kHardwareless || interfaceNumber == kSingleMaster)
    return kSingleOrHardwarelessRow[metric];
  if (interfaceNumber == kMultiMaster) return kMultiMasterRow[metric];
  return 0;
}

// Api{} value-initializes the table, so every slot starts null before binding.
TolvanDriver::TolvanDriver(uint8_t deviceAddress) : api_(new Api{}) {
  module_ = LoadLibraryA("Tolvan32.DLL");
  Api& a = *api_;
  const FunctionSlot slots[] = {
      {"i2cOpen", Slot(&a.i2cOpen), Need::kCalled},
      {"i2cClose", Slot(&a.i2cClose), Need::kCalled},
      {"i2cReadEx", Slot(&a.i2cReadEx), Need::kCalled},
      {"i2cWriteEx", Slot(&a.i2cWriteEx), Need::kCalled},
      {"i2cGetErrorNumber", Slot(&a.i2cGetErrorNumber), Need::kCalled},
      {"i2cGetInterfaceType", Slot(&a.i2cGetInterfaceType), Need::kCalled},
      {"i2cGetErrorMessage", Slot(&a.i2cGetErrorMessage), Need::kCalled},
      {"i2cSetPrinterPort", Slot(&a.i2cSetPrinterPort), Need::kCalled},
      {"i2cGetVersionString", &a.i2cGetVersionString, Need::kLookedUpOnly},
      {"i2cGetVersion", &a.i2cGetVersion, Need::kLookedUpOnly},
      {"i2cGetBitrate", Slot(&a.i2cGetBitrate), Need::kCalled},
      {"i2cSetBitrate", Slot(&a.i2cSetBitrate), Need::kCalled},
      {"i2cGetTimeout", Slot(&a.i2cGetTimeout), Need::kCalled},
      {"i2cSetTimeout", Slot(&a.i2cSetTimeout), Need::kCalled},
      {"i2cGetIOAddress", Slot(&a.i2cGetIOAddress), Need::kCalled},
      {"i2cGetDeviceAddress", Slot(&a.i2cGetDeviceAddress), Need::kCalled},
      {"i2cSetDeviceAddress", Slot(&a.i2cSetDeviceAddress), Need::kCalled},
      {"i2cSetInterfaceType", Slot(&a.i2cSetInterfaceType), Need::kCalled},
      {"i2cSetIOAddress", &a.i2cSetIOAddress, Need::kLookedUpOnly},
      {"i2cSettingsAreValid", Slot(&a.i2cSettingsAreValid), Need::kCalled},
      {"i2cSwitchTraceOff", Slot(&a.i2cSwitchTraceOff), Need::kCalled},
      {"i2cSwitchTraceOn", Slot(&a.i2cSwitchTraceOn), Need::kCalled},
      {"i2cTracePrint", Slot(&a.i2cTracePrint), Need::kCalled},
      {"i2cTraceTime", &a.i2cTraceTime, Need::kLookedUpOnly},
      {"i2cReadAfterRestartEx", Slot(&a.i2cReadAfterRestartEx), Need::kCalled},
      {"i2cWriteAfterRestartEx", &a.i2cWriteAfterRestartEx, Need::kLookedUpOnly},
      {"getNumberOfPrinterPorts", &a.getNumberOfPrinterPorts, Need::kLookedUpOnly},
      {"getIOAddressOfPortNumber", &a.getIOAddressOfPortNumber, Need::kLookedUpOnly},
      {"getPortNumberOfIOAddress", Slot(&a.getPortNumberOfIOAddress), Need::kCalled},
      {"i2cGetExtendedErrorMessage", &a.i2cGetExtendedErrorMessage, Need::kLookedUpOnly},
      {"i2cGetInterfaceTypeAtIOAddress", &a.i2cGetInterfaceTypeAtIOAddress, Need::kLookedUpOnly},
  };
  // A missing library and a failed binding end the same way: the module is released and cleared,
  // loadFailed_ is set, and handle_ stays 0 because i2cOpen is never reached.
  if (module_ == nullptr || !BindFunctions(module_, slots)) {
    if (module_ != nullptr) FreeLibrary(module_);
    module_ = nullptr;
    loadFailed_ = true;
    return;
  }
  // GUID registration runs only once the library is bound, and its result becomes what this driver
  // reports for GUID support.
  takesGuids_ = RegisterInterfaceGuids();
  handle_ = a.i2cOpen(deviceAddress);
}

TolvanDriver::~TolvanDriver() {
  if (module_ != nullptr) {
    api_->i2cClose(handle_);
    FreeLibrary(module_);
  }
  delete api_;
}

uint16_t TolvanDriver::Write(const uint8_t* sub, uint16_t subLen, const uint8_t* data, uint16_t len) {
  size_t total = static_cast<size_t>(subLen) + len;
  // Subaddress and data go out in one write: subLen 1 and len 2 give a 3-byte buffer. An empty
  // transfer still gets a one-byte buffer, passed with count 0.
  uint8_t* joined = new uint8_t[total == 0 ? 1 : total];
  if (subLen != 0) std::memcpy(joined, sub, subLen);
  if (len != 0) std::memcpy(joined + subLen, data, len);
  int32_t result = api_->i2cWriteEx(handle_, joined, static_cast<uint32_t>(total));
  delete[] joined;
  // Only whether the result was nonzero reaches NoteTransfer, and the caller gets back the
  // requested len.
  NoteTransfer(result != 0);
  return len;
}

uint16_t TolvanDriver::Read(const uint8_t* sub, uint16_t subLen, uint8_t* buffer, uint16_t len) {
  // A read without a subaddress is a plain read; otherwise the restart read receives the
  // subaddress after the buffer and count, in this library's argument order.
  int32_t result = subLen == 0 ? api_->i2cReadEx(handle_, buffer, len)
                               : api_->i2cReadAfterRestartEx(handle_, buffer, len, sub, subLen);
  NoteTransfer(result != 0);
  return len;
}

void TolvanDriver::TraceOn(const char* text) {
  // The trace calls pass no handle, so they act on the library as a whole.
  api_->i2cSwitchTraceOn(text);
}
void TolvanDriver::TraceOff() {
  api_->i2cSwitchTraceOff();
}
void TolvanDriver::TracePrint(const char* text) {
  api_->i2cTracePrint(text);
}

void TolvanDriver::SetBitrate(int32_t v) {
  api_->i2cSetBitrate(handle_, static_cast<uint32_t>(v));
}
void TolvanDriver::SetDeviceAddress(int32_t v) {
  api_->i2cSetDeviceAddress(handle_, static_cast<uint32_t>(v));
}
void TolvanDriver::SetInterfaceType(int32_t v) {
  api_->i2cSetInterfaceType(handle_, static_cast<uint32_t>(v));
}
void TolvanDriver::SetPrinterPort(int32_t v) {
  api_->i2cSetPrinterPort(handle_, static_cast<uint32_t>(v));
}

int32_t TolvanDriver::GetBitrate() {
  return static_cast<int32_t>(api_->i2cGetBitrate(handle_));
}
// Only the low 16 bits of the interface number are defined.
int32_t TolvanDriver::GetInterfaceType() {
  return static_cast<int32_t>(api_->i2cGetInterfaceType(handle_) & 0xFFFF);
}
int32_t TolvanDriver::GetDeviceAddress() {
  return api_->i2cGetDeviceAddress(handle_);
}
int32_t TolvanDriver::GetPrinterPort() {
  // The port comes from two calls: the bus's I/O address is read first, then turned into a port
  // number.
  return api_->getPortNumberOfIOAddress(static_cast<uint32_t>(api_->i2cGetIOAddress(handle_)));
}

int TolvanDriver::SettingsAreValid() {
  uint32_t scratch = 0;
  // Any nonzero result from the library gives 1, and 0 gives 0.
  return api_->i2cSettingsAreValid(handle_, &scratch) != 0 ? 1 : 0;
}

const char* TolvanDriver::GetErrorMessage() {
  // The pointer is owned by the library and returned without a copy.
  return api_->i2cGetErrorMessage();
}
int16_t TolvanDriver::GetErrorNumber() {
  // The low 16 bits of the result are kept as a signed value.
  return static_cast<int16_t>(api_->i2cGetErrorNumber());
}

BSTR TolvanDriver::GetInterfaceGuid() {
  // The GUID text is looked up from the masked interface number and copied into a new OLE string
  // for the caller.
  return OleText(InterfaceGuidOf(GetInterfaceType()));
}

uint32_t TolvanDriver::GetDriverMetrics(int32_t metric) {
  // Metrics come from the fixed table of TolvanDriverMetric for the bus's current interface
  // number, not from the library.
  return TolvanDriverMetric(GetInterfaceType(), metric);
}

void TolvanDriver::SetTimeout(int32_t ticks) {
  // The value is passed through in ticks without any conversion.
  api_->i2cSetTimeout(handle_, static_cast<uint32_t>(ticks));
}
int32_t TolvanDriver::GetTimeout() {
  return api_->i2cGetTimeout(handle_);
}

}  // namespace orvik::regaccess
