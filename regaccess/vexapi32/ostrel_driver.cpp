/*
 * Binds the exports of the bus library, loaded by name, into a table of typed function pointers,
 * and forwards each bus-driver call to that table with the bus handle opened in the constructor.
 * Construction loads the library and binds every slot, and it opens the bus only when both
 * succeed. On failure it keeps no module and sets the load-failed flag, so the destructor closes
 * and frees only what was actually opened. Interface types cross the library as GUID texts in OLE
 * strings and are turned to and from numbers through the interface-GUID helpers. Writes with a
 * subaddress send subaddress and data joined in one buffer, and reads with one use the restart
 * read.
 */
#include "ostrel_driver.h"

#include <cstring>

#include "interface_guids.h"
#include "library_binding.h"
#include "ole_text.h"

namespace orvik::regaccess {

// Entry points of "Ostrel32.DLL" (standard calling convention; lengths are 32-bit).
struct OstrelDriver::Api {
  BusHandle(WINAPI* I2cOpen)(uint32_t address);
  uint32_t(WINAPI* I2cClose)(BusHandle);
  uint32_t(WINAPI* I2cRead)(BusHandle, uint32_t length, uint8_t* buffer);
  uint32_t(WINAPI* I2cWrite)(BusHandle, uint32_t length, const uint8_t* bytes);
  // Read calls this whenever subLen is not 0, passing the subaddress bytes together with the read
  // length and buffer.
  uint32_t(WINAPI* I2cReadAfterRestart)(BusHandle, uint32_t subLength, const uint8_t* sub, uint32_t length,
                                        uint8_t* buffer);
  BSTR(WINAPI* I2cGetInterfaceType)(BusHandle);
  uint32_t(WINAPI* I2cSetInterfaceType)(BusHandle, const char* guid);
  uint32_t(WINAPI* I2cGetErrorNumber)(BusHandle);
  BSTR(WINAPI* I2cGetErrorMessage)(BusHandle);
  uint32_t(WINAPI* I2cGetBitrate)(BusHandle);
  uint32_t(WINAPI* I2cSetBitrate)(BusHandle, uint32_t);
  uint32_t(WINAPI* I2cGetDeviceAddress)(BusHandle);
  uint32_t(WINAPI* I2cSetDeviceAddress)(BusHandle, uint32_t);
  uint32_t(WINAPI* I2cGetPrinterPort)(BusHandle);
  uint32_t(WINAPI* I2cSetPrinterPort)(BusHandle, uint32_t);
  uint32_t(WINAPI* I2cSettingsAreValid)(BusHandle);
  uint32_t(WINAPI* I2cGetTimeout)(BusHandle);
  uint32_t(WINAPI* I2cSetTimeout)(BusHandle, uint32_t);
  uint32_t(WINAPI* I2cSwitchTraceOn)(BusHandle, const char*);
  uint32_t(WINAPI* I2cSwitchTraceOff)(BusHandle);
  uint32_t(WINAPI* I2cTracePrint)(BusHandle, const char*);
  // Tested for presence before each call.
  uint32_t(WINAPI* I2cSetAddressWidth)(BusHandle, uint32_t subLength);
  uint32_t(WINAPI* I2cGetDriverMetrics)(BusHandle, uint32_t metric);
  // Looked up, never called.
  FARPROC I2cWriteAfterRestart, I2cGetVersionString, I2cGetVersion, I2cGetIOAddress, I2cSetIOAddress,
      I2cTraceTime, I2cGetNumberOfPrinterPorts, I2cGetInterfaceTypeAtIOAddress;
};

namespace {

// Reinterprets the address of a typed function-pointer field as a FARPROC slot, so one table can
// hand fields of every signature to BindFunctions in the same form.
template <class P>
FARPROC* Slot(P* entry) {
  return reinterpret_cast<FARPROC*>(entry);
}

}  // namespace

// Api{} value-initializes the table, so every slot starts null; the presence tests on the optional
// entries compare against that null.
OstrelDriver::OstrelDriver(uint8_t deviceAddress) : api_(new Api{}) {
  module_ = LoadLibraryA("Ostrel32.DLL");
  Api& a = *api_;
  // Each row pairs an export name with the field it fills and how far it is needed: kCalled rows
  // back the methods below, kOptional rows are tested for null before each use, and kLookedUpOnly
  // rows are stored as plain FARPROC and never called.
  const FunctionSlot slots[] = {
      {"I2cOpen", Slot(&a.I2cOpen), Need::kCalled},
      {"I2cClose", Slot(&a.I2cClose), Need::kCalled},
      {"I2cRead", Slot(&a.I2cRead), Need::kCalled},
      {"I2cWrite", Slot(&a.I2cWrite), Need::kCalled},
      {"I2cReadAfterRestart", Slot(&a.I2cReadAfterRestart), Need::kCalled},
      {"I2cGetInterfaceType", Slot(&a.I2cGetInterfaceType), Need::kCalled},
      {"I2cSetInterfaceType", Slot(&a.I2cSetInterfaceType), Need::kCalled},
      {"I2cGetErrorNumber", Slot(&a.I2cGetErrorNumber), Need::kCalled},
      {"I2cGetErrorMessage", Slot(&a.I2cGetErrorMessage), Need::kCalled},
      {"I2cGetBitrate", Slot(&a.I2cGetBitrate), Need::kCalled},
      {"I2cSetBitrate", Slot(&a.I2cSetBitrate), Need::kCalled},
      {"I2cGetDeviceAddress", Slot(&a.I2cGetDeviceAddress), Need::kCalled},
      {"I2cSetDeviceAddress", Slot(&a.I2cSetDeviceAddress), Need::kCalled},
      {"I2cGetPrinterPort", Slot(&a.I2cGetPrinterPort), Need::kCalled},
      {"I2cSetPrinterPort", Slot(&a.I2cSetPrinterPort), Need::kCalled},
      {"I2cSettingsAreValid", Slot(&a.I2cSettingsAreValid), Need::kCalled},
      {"I2cGetTimeout", Slot(&a.I2cGetTimeout), Need::kCalled},
      {"I2cSetTimeout", Slot(&a.I2cSetTimeout), Need::kCalled},
      {"I2cSwitchTraceOn", Slot(&a.I2cSwitchTraceOn), Need::kCalled},
      {"I2cSwitchTraceOff", Slot(&a.I2cSwitchTraceOff), Need::kCalled},
      {"I2cTracePrint", Slot(&a.I2cTracePrint), Need::kCalled},
      {"I2cSetAddressWidth", Slot(&a.I2cSetAddressWidth), Need::kOptional},
      {"I2cGetDriverMetrics", Slot(&a.I2cGetDriverMetrics), Need::kOptional},
      {"I2cWriteAfterRestart", &a.I2cWriteAfterRestart, Need::kLookedUpOnly},
      {"I2cGetVersionString", &a.I2cGetVersionString, Need::kLookedUpOnly},
      {"I2cGetVersion", &a.I2cGetVersion, Need::kLookedUpOnly},
      {"I2cGetIOAddress", &a.I2cGetIOAddress, Need::kLookedUpOnly},
      {"I2cSetIOAddress", &a.I2cSetIOAddress, Need::kLookedUpOnly},
      {"I2cTraceTime", &a.I2cTraceTime, Need::kLookedUpOnly},
      {"I2cGetNumberOfPrinterPorts", &a.I2cGetNumberOfPrinterPorts, Need::kLookedUpOnly},
      {"I2cGetInterfaceTypeAtIOAddress", &a.I2cGetInterfaceTypeAtIOAddress, Need::kLookedUpOnly},
  };
  // A missing library and a failed binding end the same way: the module is released and cleared,
  // loadFailed_ is set, and handle_ keeps its initial 0 because I2cOpen is never reached.
  if (module_ == nullptr || !BindFunctions(module_, slots)) {
    if (module_ != nullptr) FreeLibrary(module_);
    module_ = nullptr;
    loadFailed_ = true;
    return;
  }
  // The bus is opened only after every required export is bound, and the 8-bit device address is
  // widened to the library's 32-bit argument.
  handle_ = a.I2cOpen(deviceAddress);
}

// Static, so the owner can show this system-modal exclamation box without going through a driver
// instance.
void OstrelDriver::ShowLoadFailedBox() {
  MessageBoxA(nullptr, "CTolvan32ApiEx() LoadFailed", nullptr, MB_ICONEXCLAMATION | MB_OK | MB_SYSTEMMODAL);
}

// module_ is non-null only when the constructor got as far as opening the bus, so I2cClose runs
// exactly for drivers that were opened; the Api table is deleted in both cases.
OstrelDriver::~OstrelDriver() {
  if (module_ != nullptr) {
    api_->I2cClose(handle_);
    FreeLibrary(module_);
  }
  delete api_;
}

uint16_t OstrelDriver::Write(const uint8_t* sub, uint16_t subLen, const uint8_t* data, uint16_t len) {
  // When the library exports it, the address width is set to the subaddress length before every
  // write, including 0 for a write without a subaddress.
  if (api_->I2cSetAddressWidth != nullptr) api_->I2cSetAddressWidth(handle_, subLen);
  uint32_t result;
  if (subLen == 0) {
    result = api_->I2cWrite(handle_, len, data);
  } else {
    // Subaddress and data go out as one write: for example, subLen 2 and len 3 give a 5-byte
    // buffer sub[0], sub[1], data[0], data[1], data[2], which is freed right after the call.
    uint8_t* joined = new uint8_t[static_cast<size_t>(subLen) + len];
    std::memcpy(joined, sub, subLen);
    if (len != 0) std::memcpy(joined + subLen, data, len);
    result = api_->I2cWrite(handle_, static_cast<uint32_t>(subLen) + len, joined);
    delete[] joined;
  }
  NoteTransfer(result);
  // The result reaches only NoteTransfer; the caller gets back the requested len whatever the
  // library returned.
  return len;
}

uint16_t OstrelDriver::Read(const uint8_t* sub, uint16_t subLen, uint8_t* buffer, uint16_t len) {
  // A read without a subaddress is a plain read, and any other read goes through the restart read
  // with the subaddress bytes.
  uint32_t result = subLen == 0 ? api_->I2cRead(handle_, len, buffer)
                                : api_->I2cReadAfterRestart(handle_, subLen, sub, len, buffer);
  NoteTransfer(result);
  return len;
}

void OstrelDriver::TraceOn(const char* text) {
  api_->I2cSwitchTraceOn(handle_, text);
}
void OstrelDriver::TraceOff() {
  api_->I2cSwitchTraceOff(handle_);
}
void OstrelDriver::TracePrint(const char* text) {
  api_->I2cTracePrint(handle_, text);
}

void OstrelDriver::SetBitrate(int32_t v) {
  api_->I2cSetBitrate(handle_, static_cast<uint32_t>(v));
}
void OstrelDriver::SetDeviceAddress(int32_t v) {
  api_->I2cSetDeviceAddress(handle_, static_cast<uint32_t>(v));
}
void OstrelDriver::SetPrinterPort(int32_t v) {
  api_->I2cSetPrinterPort(handle_, static_cast<uint32_t>(v));
}
void OstrelDriver::SetInterfaceType(int32_t number) {
  // The number is turned into its GUID text first, because this library takes interface types only
  // as GUID texts.
  api_->I2cSetInterfaceType(handle_, InterfaceGuidOf(number));
}
void OstrelDriver::SetInterfaceGuid(const char* guid) {
  // A null GUID is ignored, so nothing is passed on to the library.
  if (guid != nullptr) api_->I2cSetInterfaceType(handle_, guid);
}

int32_t OstrelDriver::GetBitrate() {
  return static_cast<int32_t>(api_->I2cGetBitrate(handle_));
}
int32_t OstrelDriver::GetDeviceAddress() {
  return static_cast<int32_t>(api_->I2cGetDeviceAddress(handle_));
}
int32_t OstrelDriver::GetPrinterPort() {
  return static_cast<int32_t>(api_->I2cGetPrinterPort(handle_));
}

int32_t OstrelDriver::GetInterfaceType() {
  // The library's OLE string is turned into 8-bit text, mapped back to an interface number and
  // then freed; only the number leaves this method.
  BSTR guid = api_->I2cGetInterfaceType(handle_);
  int32_t number = InterfaceNumberOf(TextOfOle(guid).c_str());
  SysFreeString(guid);
  return number;
}

BSTR OstrelDriver::GetInterfaceGuid() {
  BSTR guid = api_->I2cGetInterfaceType(handle_);
  // The library's string is handed to the caller unchanged, and a null result becomes a newly
  // allocated empty OLE string, so the caller always receives a string.
  return guid != nullptr ? guid : OleText("");
}

int OstrelDriver::SettingsAreValid() {
  return api_->I2cSettingsAreValid(handle_) == 0 ? 1 : 0;
}

const char* OstrelDriver::GetErrorMessage() {
  BSTR text = api_->I2cGetErrorMessage(handle_);
  // Keeps at most 254 characters in message_ and frees the library's string; the returned pointer
  // is valid only until message_ is next assigned by another call.
  message_ = TextOfOle(text).substr(0, 254);
  SysFreeString(text);
  return message_.c_str();
}

int16_t OstrelDriver::GetErrorNumber() {
  // The 32-bit error number is narrowed to its low 16 bits.
  return static_cast<int16_t>(api_->I2cGetErrorNumber(handle_));
}

uint32_t OstrelDriver::GetDriverMetrics(int32_t metric) {
  // Returns 0 when the library lacks this export, so callers cannot tell an absent export from a
  // metric whose value is 0.
  if (api_->I2cGetDriverMetrics == nullptr) return 0;
  return api_->I2cGetDriverMetrics(handle_, static_cast<uint32_t>(metric));
}

void OstrelDriver::SetTimeout(int32_t ticks) {
  // The value is passed through in ticks without any conversion; a negative value reaches the
  // library as its 32-bit pattern.
  api_->I2cSetTimeout(handle_, static_cast<uint32_t>(ticks));
}
int32_t OstrelDriver::GetTimeout() {
  return static_cast<int32_t>(api_->I2cGetTimeout(handle_));
}

}  // namespace orvik::regaccess
