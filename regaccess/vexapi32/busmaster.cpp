/*
 * Drives one busmaster's bus library: it picks the thunk or NT library by platform, takes its
 * settings from the device database profile and puts each transfer, trace, metric and time-out
 * call under the bus lock. Most entry points create the driver on demand through Configure, which
 * reads the driver's current settings, overlays the profile entries and applies the result.
 * Transfer results go through CheckErrors, which can show a process-wide error box and reports
 * this call's error flag or the driver's last failure.
 */
#include "busmaster.h"

#include <windows.h>

#include <cstdio>

#include "api_instance.h"
#include "bus_driver.h"
#include "bus_lock.h"
#include "bus_units.h"
#include "error_box.h"
#include "interface_guids.h"
#include "ole_text.h"
#include "ostrel_driver.h"
#include "profile.h"
#include "tolvan_driver.h"
#include "field_readers.h"

namespace orvik::regaccess {
namespace {

// Platform codes for platform_ and driver kinds for driverKind_; kind 0 means no driver.
constexpr int kPlatformThunk = 0;
constexpr int kPlatformNt = 2;
constexpr int kKindThunk = 1;
constexpr int kKindNt = 4;

// Process-wide: whether bus error boxes are shown, and a flag that keeps CheckErrors from opening
// a second box while one is up.
int32_t g_showBusErrorBoxes = 1;
int32_t g_busErrorBoxOpen = 0;

std::string Decimal(int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%i", static_cast<int>(value));
  return text;
}

}  // namespace

CBusmaster::CBusmaster(const std::string& typeName, const std::string& name, const std::string& databaseFile)
    : name_(name),
      typeName_(typeName),
      databaseFile_(databaseFile),
      windows9x_(!IsWindowsNT()),
      platform_(windows9x_ ? kPlatformThunk : kPlatformNt) {}

CBusmaster::~CBusmaster() = default;

// The [Communication] address is read when the first driver is made, so defaults written
// into devices.cfg after the device was built still count.  A missing entry reads "i80".
uint8_t CBusmaster::DeviceAddress() {
  if (!addressRead_) {
    std::string entry = ReadProfileText(databaseFile_, "Communication", name_.c_str(), "i80", 80);
    // The address is the first integer field of the entry, cut to 8 bits; an empty entry gives 0.
    address_ = entry.empty() ? 0 : static_cast<uint8_t>(ReadIntField(entry, 0));
    addressRead_ = true;
  }
  return address_;
}

bool CBusmaster::CreateDriver() {
  int wanted = platform_ == kPlatformThunk ? kKindThunk : kKindNt;
  uint8_t address = DeviceAddress();
  bool ntLoadFailed = false;
  {
    BusLock::Hold lock;
    // A driver of the other kind, left over after ApplyParameters switched platform_, is freed
    // under the lock before a new one is built.
    if (driver_ && driverKind_ != wanted) {
      driver_.reset();
      driverKind_ = 0;
    }
    if (!driver_) {
      std::unique_ptr<CBusDriver> driver;
      if (wanted == kKindThunk)
        driver = std::make_unique<TolvanDriver>(address);
      else
        driver = std::make_unique<OstrelDriver>(address);
      // A driver whose library failed to load is dropped; only an NT load failure is reported to
      // the user.
      if (!driver->LoadFailed()) {
        driver_ = std::move(driver);
        driverKind_ = wanted;
      } else {
        ntLoadFailed = wanted == kKindNt;
      }
    }
  }
  // The box waits for the user: never while holding the bus lock.
  if (ntLoadFailed) OstrelDriver::ShowLoadFailedBox();
  return driver_ != nullptr;
}

void CBusmaster::Configure() {
  if (!CreateDriver()) {
    errorFlag_ = 1;
    return;
  }
  // current holds the driver's own settings, which serve as the fallback for every profile entry.
  DeviceParameters current{};
  GetParameters(&current);
  DeviceParameters applied{};
  const char* section = name_.c_str();
  std::string guid;
  if (driver_->TakesGuids()) {
    std::string fallback = TextOfOle(reinterpret_cast<BSTR>(current.interfaceGuid));
    guid = ReadProfileText(databaseFile_, section, "interfaceGUID", fallback.c_str(), 126);
  }
  // The GUID from GetParameters is an OLE string this method owns; its text has already been
  // copied into fallback, so it can be freed here.
  if (current.interfaceGuid != nullptr) SysFreeString(reinterpret_cast<BSTR>(current.interfaceGuid));
  applied.interfaceType = static_cast<uint16_t>(GetPrivateProfileIntA(
      section, "interface", static_cast<int16_t>(current.interfaceType), databaseFile_.c_str()));
  // On Windows 9x, interface numbers 1 to 3 replace the profile GUID with the GUID known for that
  // number.
  if (windows9x_ && driver_->TakesGuids() && applied.interfaceType >= 1 && applied.interfaceType <= 3)
    guid = InterfaceGuidOf(applied.interfaceType);
  // applied.interfaceGuid points into guid, which must stay alive until ApplyParameters returns.
  applied.interfaceGuid = driver_->TakesGuids() ? &guid[0] : nullptr;
  applied.deviceAddress = current.deviceAddress;
  // The profile keeps the bitrate in thousands: an entry of 100 applies 100000 bits per second.
  applied.bitrate =
      1000u * static_cast<uint32_t>(GetPrivateProfileIntA(
                  section, "bitrate", static_cast<int>(current.bitrate / 1000), databaseFile_.c_str()));
  applied.pcIoBase = static_cast<uint16_t>(GetPrivateProfileIntA(
      section, "PCMIOBase", static_cast<int16_t>(current.pcIoBase), databaseFile_.c_str()));
  applied.printerPort = static_cast<uint16_t>(GetPrivateProfileIntA(
      section, "printerport", static_cast<int16_t>(current.printerPort), databaseFile_.c_str()));
  // saveToDatabase 1 makes ApplyParameters write the settings back, and the second argument 1 also
  // writes the Communication address.
  applied.saveToDatabase = 1;
  ApplyParameters(&applied, 1);
}

void CBusmaster::ReleaseDriver() {
  if (!driver_) {
    errorFlag_ = 1;
    return;
  }
  BusLock::Hold lock;
  driver_.reset();
  driverKind_ = 0;
}

template <class Transfer>
uint16_t CBusmaster::LockedTransfer(uint16_t subLen, uint16_t len, Transfer transfer) {
  // The flag is cleared first so CheckErrors reports only this transfer.
  errorFlag_ = 0;
  if (!driver_) Configure();
  uint16_t total = 0;
  // A subaddress plus data longer than 65535 bytes fails without touching the bus: subLen 2 with
  // len 65535 gives 65537.
  if (!driver_ || !JoinedLength(subLen, len, &total)) {
    errorFlag_ = 1;
    return 0;
  }
  uint16_t result;
  {
    BusLock::Hold lock;
    result = transfer();
  }
  // CheckErrors runs after the lock is released because its box waits for the user; on any error
  // the caller gets 0 in place of the driver's count.
  return CheckErrors() ? 0 : result;
}

// An empty subaddress reaches the driver as a null pointer.
uint16_t CBusmaster::Write(const uint8_t* sub, uint16_t subLen, const uint8_t* data, uint16_t len) {
  return LockedTransfer(subLen, len,
                        [&] { return driver_->Write(subLen == 0 ? nullptr : sub, subLen, data, len); });
}

uint16_t CBusmaster::Read(const uint8_t* sub, uint16_t subLen, uint8_t* buffer, uint16_t len) {
  return LockedTransfer(subLen, len,
                        [&] { return driver_->Read(subLen == 0 ? nullptr : sub, subLen, buffer, len); });
}

int CBusmaster::TraceOn(const char* text) {
  if (!driver_) Configure();
  errorFlag_ = 0;
  if (!driver_) return 0;
  if (text == nullptr) {
    errorFlag_ = 1;
    return 0;
  }
  BusLock::Hold lock;
  driver_->TraceOn(text);
  return 0;
}

void CBusmaster::TraceOff() {
  if (!driver_) Configure();
  if (!driver_) return;
  BusLock::Hold lock;
  driver_->TraceOff();
}

void CBusmaster::TracePrint(const char* text) {
  if (!driver_) Configure();
  if (!driver_ || text == nullptr) return;
  char line[256];
  // Text longer than 255 characters is cut to fit the buffer.
  std::snprintf(line, sizeof line, "%s", text);  // the text is data, never a format
  BusLock::Hold lock;
  driver_->TracePrint(line);
}

int CBusmaster::CheckErrors() {
  // A call made while a box is already open skips the box but still returns the error state.
  if (g_busErrorBoxOpen == 0) {
    g_busErrorBoxOpen = 1;
    const char* message = nullptr;
    if (g_showBusErrorBoxes != 0 && driver_ && driver_->LastTransferFailed() &&
        (message = driver_->GetErrorMessage()) != nullptr) {
      char text[600];
      std::snprintf(text, sizeof text, "%s: %s\n\nDo you want to suppress subsequent\nerror messages ?",
                    typeName_.c_str(), message);
      ApiInstance* instance = CurrentInstance();
      HWND owner = instance != nullptr ? instance->ParentWindow() : nullptr;
      int answer = MessageBoxA(owner, text, nullptr,
                               MB_ICONEXCLAMATION | MB_YESNO | (owner != nullptr ? 0 : MB_SYSTEMMODAL));
      // Answering No keeps the boxes on; any other answer turns them off process-wide until
      // SetMessageBoxOnErrors turns them on again.
      g_showBusErrorBoxes = answer == IDNO ? 1 : 0;
    }
    g_busErrorBoxOpen = 0;
  }
  // 1 when this call's flag is set or the driver's last transfer failed.
  return errorFlag_ != 0 || (driver_ && driver_->LastTransferFailed()) ? 1 : 0;
}

void CBusmaster::SetMessageBoxOnErrors(int on) {
  g_showBusErrorBoxes = on;
}
int CBusmaster::GetMessageBoxOnErrors() const {
  return g_showBusErrorBoxes;
}

int CBusmaster::GetParameters(DeviceParameters* record) {
  if (!driver_) Configure();
  if (!driver_) return 0;
  // The GUID is a new OLE string that the caller must free; Configure does so.
  if (driver_->TakesGuids()) record->interfaceGuid = reinterpret_cast<char*>(driver_->GetInterfaceGuid());
  record->interfaceType = static_cast<uint16_t>(driver_->GetInterfaceType());
  record->bitrate = static_cast<uint32_t>(driver_->GetBitrate());
  record->deviceAddress = static_cast<uint16_t>(driver_->GetDeviceAddress());
  record->printerPort = static_cast<uint16_t>(driver_->GetPrinterPort());
  record->filledConstant = 16;
  record->filledMark = 1;
  return 1;
}

int CBusmaster::ApplyParameters(DeviceParameters* record, int writeCommunication) {
  if (!CreateDriver()) return 0;
  // A record without a GUID text follows the interface-number road.
  const char* guid = record->interfaceGuid;
  bool byGuid = driver_->TakesGuids() && guid != nullptr;
  bool setNumber = !byGuid;
  if (byGuid) {
    driver_->SetInterfaceGuid(guid);
    if (windows9x_) {
      // On Windows 9x the GUID picks the platform: a GUID with an interface number moves to the
      // thunk library, kNoInterface to the NT library. CreateDriver then replaces the driver if
      // its kind changed, so the GUID is set again on an NT driver, while a thunk driver gets the
      // number instead.
      int number = InterfaceNumberOf(guid);
      record->interfaceType = static_cast<uint16_t>(number);
      platform_ = number == kNoInterface ? kPlatformNt : kPlatformThunk;
      if (!CreateDriver()) return 0;  // the switched-to library could not be loaded
      if (number == kNoInterface) driver_->SetInterfaceGuid(guid);
      setNumber = number != kNoInterface;
    }
  }
  if (setNumber) driver_->SetInterfaceType(static_cast<int16_t>(record->interfaceType));
  driver_->SetBitrate(static_cast<int32_t>(record->bitrate));
  driver_->SetDeviceAddress(static_cast<int16_t>(record->deviceAddress));
  driver_->SetPrinterPort(static_cast<int16_t>(record->printerPort));
  // Settings the library rejects return 0 before anything is written to the profile.
  if (!driver_->SettingsAreValid()) return 0;
  if (record->saveToDatabase != 1) return 1;
  // An unwritable database file fails the whole apply, even though the driver already has the new
  // settings.
  if (!CheckFileWritable(databaseFile_)) return 0;

  const char* section = name_.c_str();
  const std::string& file = databaseFile_;
  WriteProfileText(file, section, "bitrate", Decimal(static_cast<int32_t>(record->bitrate / 1000)).c_str());
  if (driver_->TakesGuids()) {
    const char* stored =
        guid != nullptr ? guid : InterfaceGuidOf(static_cast<int16_t>(record->interfaceType));
    WriteProfileText(file, section, "interfaceGUID", stored);
  }
  WriteProfileText(file, section, "interface", Decimal(static_cast<int16_t>(record->interfaceType)).c_str());
  if (driver_->UsesIoBase())
    WriteProfileText(file, section, "PCMIOBase", Decimal(static_cast<int16_t>(record->pcIoBase)).c_str());
  WriteProfileText(file, section, "printerport", Decimal(static_cast<int16_t>(record->printerPort)).c_str());
  if (writeCommunication) {
    // The address is stored as an integer field entry: address 80 is written as "i80,".
    std::string address = "i" + Decimal(static_cast<int16_t>(record->deviceAddress)) + ",";
    WriteProfileText(file, "Communication", section, address.c_str());
  }
  return 1;
}

int16_t CBusmaster::GetLastError() {
  // Unlike the other calls, this one creates no driver: without one the error number is 0.
  if (!driver_) return 0;
  BusLock::Hold lock;
  return driver_->GetErrorNumber();
}

uint32_t CBusmaster::GetDriverMetrics(int32_t metric) {
  if (!driver_) Configure();
  if (!driver_) return 0;
  BusLock::Hold lock;
  return driver_->GetDriverMetrics(metric);
}

void CBusmaster::SetTimeout(int32_t ms) {
  if (!driver_) Configure();
  if (!driver_) return;
  int32_t ticks = MillisecondsToTicks(ms);
  BusLock::Hold lock;
  driver_->SetTimeout(ticks);
}

int32_t CBusmaster::GetTimeout() {
  // Without a driver the -1 default converts to -54 ms.
  int32_t ticks = -1;
  if (!driver_) Configure();
  if (driver_) {
    BusLock::Hold lock;
    ticks = driver_->GetTimeout();
  }
  return TicksToMilliseconds(ticks);
}

}  // namespace orvik::regaccess
