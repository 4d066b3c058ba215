/*
 * Holds the selected MCM device type and the device object built for its family. It routes
 * hex-file selection, parsing, dump creation and delay defaults to that device. A type change
 * builds the new device before touching the old one, so a device that cannot be built leaves the
 * earlier selection in place, and the hex file name is carried across. Besides device calls, it
 * serves error texts from the module's string resources, logging, the progress callback and the
 * ISP entry code from the settings database.
 */
#include "flash_context.h"
#include "flash_error_number.h"

#include <windows.h>

#include "device_factory.h"
#include "flash_util.h"
#include "interface_kind.h"
#include "logger.h"
#include "method_frame.h"
#include "progress_tracker.h"
#include "flash_error_number.h"
#include "isp_entry_code_setting.h"
#include "comserver/com_server.h"

namespace orvik::flash {

namespace {

constexpr std::int32_t kFirstActivity = 0;
constexpr std::int32_t kLastActivity = 4;

void LogNoDeviceObject(McmDeviceType type) {
  Logger::Log(kLogError, "No device object can be built for the MCM device type %i.", type);
}

}  // namespace

// The type is set before parsing because ParseHexFile refuses while no device exists or type_ is
// undefined.
FlashContext::FlashContext(McmDeviceType type) {
  SetMcmTypeCore(type);
  Logger::Start();
  ParseHexFile();
}

// The device refers back to this context as its host, so it is destroyed before any member of the
// context.
FlashContext::~FlashContext() {
  device_.reset();
}

std::int32_t FlashContext::SetMcmTypeCore(McmDeviceType type) {
  const McmDeviceTypeInfo* info = FindMcmDeviceType(type);
  // An unknown type clears type_ but keeps device_, so ParseHexFile answers kDeviceTypeUndefined
  // until a valid type is set.
  if (!info) {
    type_ = kMcmDeviceTypeUndefined;
    Logger::Log(kLogError, "Unable to set an unsupported MCM type.");
    return flash_error::kDeviceTypeUndefined;
  }
  std::unique_ptr<McmDevice> device = MakeMcmDevice(info->family, *this);
  if (!device) {
    // The selection stays as it was.
    LogNoDeviceObject(type);
    return flash_error::kNotSupportedByDevice;
  }
  // The name is read from the old device before it is replaced; the first device starts with an
  // empty name.
  const std::string hexFileName = device_ ? device_->GetHexFileName() : std::string();
  device_ = std::move(device);
  device_->SetHexFileName(hexFileName);
  device_->SetMemoryVariant(info->memoryVariant);
  device_->SetDelayVariant(info->delayVariant);
  type_ = type;
  return 0;
}

std::int32_t FlashContext::SetMcmType(McmDeviceType type, bool reparse) {
  const std::int32_t rc = SetMcmTypeCore(type);
  if (rc != 0 || !reparse) return rc;
  return ParseHexFile();
}

std::int32_t FlashContext::SetMirellType(std::int32_t mirellType) {
  // Only 1 to 3 are accepted: for example, Mirell type 2 selects device type 2 and then reparses.
  if (mirellType < 1 || mirellType > 3) {
    type_ = kMcmDeviceTypeUndefined;
    Logger::Log(kLogError, "Unable to convert an unsupported Mirell type into a MCM device type.");
    return flash_error::kMirellTypeUndefined;
  }
  // Mirell types 1, 2 and 3 are the device types of the same numbers.
  const std::int32_t rc = SetMcmTypeCore(mirellType);
  if (rc != 0) return rc;
  return ParseHexFile();
}

std::int32_t FlashContext::ParseHexFile() {
  if (!IsMcmDeviceType(type_) || !device_) {
    Logger::Log(kLogError, "Unable to clear the download data for an unsupported MCM device");
    return flash_error::kDeviceTypeUndefined;
  }
  return device_->ParseHexFile();
}

std::int32_t FlashContext::SelectHexFile(const std::string& name, bool removeAlways) {
  if (name.empty()) {
    Logger::Log(kLogDetail, "The new filename of the hex file is empty.");
    return flash_error::kNoFileName;
  }
  // Without a device, ParseHexFile only logs and returns its error, and the name is stored
  // nowhere.
  if (!device_) return ParseHexFile();
  device_->SetHexFileName(name);
  const std::int32_t rc = ParseHexFile();
  if (rc != 0) return rc;
  // The CRC file is handled only after the new file has parsed without error.
  return device_->RemoveCrcFile(removeAlways);
}

std::int32_t FlashContext::CreateDumpFile(McmDeviceType type, const std::string& name) {
  // There is no reparse here because SelectHexFile parses the file right after.
  std::int32_t rc = SetMcmType(type, false);
  if (rc != 0) return rc;
  rc = SelectHexFile(name, false);
  if (rc != 0) return rc;
  return device_->CreateDumpFile(name, McmTypeName());
}

std::int32_t FlashContext::DelayDefaultGet(McmDeviceType type, std::int32_t activity, std::int16_t& delay,
                                           std::int16_t& powerOfTen) {
  const McmDeviceTypeInfo* info = FindMcmDeviceType(type);
  if (!info) {
    Logger::Log(kLogError, "Unable to retrieve delay time for unsupported MCM device.");
    return flash_error::kDeviceTypeUndefined;
  }
  // A device object of its own: the selected type and its device stay untouched.
  std::unique_ptr<McmDevice> device = MakeMcmDevice(info->family, *this);
  if (!device) {
    LogNoDeviceObject(type);
    return flash_error::kNotSupportedByDevice;
  }
  device->SetDelayVariant(info->delayDefaultVariant);
  // The activity is checked only after the device is built, so an unknown type or family is
  // reported before a bad activity.
  if (activity < kFirstActivity || activity > kLastActivity) {
    Logger::Log(kLogDetail, "Error casting to EActivity.");
    return flash_error::kActivityUndefined;
  }
  return device->GetDelayDefault(activity, delay, powerOfTen);
}

bool FlashContext::IsInterfaceAllowed(int kind) const {
  switch (static_cast<InterfaceKind>(kind)) {
    case InterfaceKind::kGeneric:
      return true;
    case InterfaceKind::kIsp:
    case InterfaceKind::kIspExtended:
    case InterfaceKind::kSelaIII:
      return DeviceFamily() == kMcmDeviceFamilyFlash;
    case InterfaceKind::kSelaZenth:
      return DeviceFamily() == kMcmDeviceFamilyRom;
    default:
      Logger::Log(kLogError, "Invalid COM interface used.");
      return false;
  }
}

std::string FlashContext::GetErrorMessage(std::int32_t number) const {
  // An id of 0 means there is no resource text, and a missing or empty string also falls back to
  // the formatted number. LoadStringA truncates texts longer than the 512-byte buffer.
  if (const unsigned id = ErrorMessageId(number)) {
    char text[512] = {};
    const int length = LoadStringA(comserver::ModuleHandle(), id, text, sizeof text);
    if (length > 0) return std::string(text, static_cast<size_t>(length));
  }
  return FormatLine(kErrorMessageFallback, number);
}

std::int32_t FlashContext::SetLogging(std::int32_t level) {
  return Logger::SetLevel(level);
}

std::int32_t FlashContext::WriteLogline(const std::string& text) {
  Logger::LogText(kLogUserLine, text);
  return 0;
}

std::int32_t FlashContext::SetProgressCallback(std::int32_t address) {
  // The interface carries the address as a 32-bit value: the callback of a 32-bit host.
  const auto callback =
      reinterpret_cast<ProgressCallback>(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(address)));
  return ProgressTracker::Instance().SetCallback(callback);
}

void FlashContext::DelayMs(std::int32_t ms) {
  FlashUtil::DelayMs(ms);
}

std::uint8_t FlashContext::IspEntryCode(McmDeviceFamily family) {
  const IspEntryCodeSetting* setting = FindIspEntryCodeSetting(family);
  // A family with no setting gives 0; an empty value or one that does not parse gives the family's
  // default code.
  if (!setting) return 0;
  const std::string text = link_.Database().ReadValue(kIspSettingsSection, setting->key);
  if (text.empty()) return setting->defaultCode;
  std::uint8_t code = setting->defaultCode;
  if (!ParseEntryCode(text, &code)) {
    Logger::Log(kLogError, setting->invalidValueLine, text.c_str(), setting->key, kIspSettingsSection,
                link_.Database().Path().c_str(), setting->defaultCode);
    return setting->defaultCode;
  }
  return code;
}

}  // namespace orvik::flash
