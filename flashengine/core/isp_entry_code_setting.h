#pragma once
// The ISP entry code of each device family as a setting: devices.cfg section [ISP], one
// key per family, a decimal ("165") or 0x-prefixed hexadecimal ("0xA5") number 0..255.
// A missing key means the family's default; a value that is no such number is logged
// (the family's own line) and the default is used.

#include <cstdint>
#include <string>

#include "mcm_device_type.h"

namespace orvik::flash {

constexpr const char* kIspSettingsSection = "ISP";
constexpr const char* kFlashEntryCodeKey = "FlashEntryCode";
constexpr std::uint8_t kDefaultFlashEntryCode = 0xA5;
constexpr const char* kRomEntryCodeKey = "RomEntryCode";
constexpr std::uint8_t kDefaultRomEntryCode = 0xC3;

struct IspEntryCodeSetting {
  McmDeviceFamily family;
  const char* key;
  std::uint8_t defaultCode;
  // The error line of a value that is no entry code; its arguments: the value, the key,
  // the section and the path of devices.cfg, the default.
  const char* invalidValueLine;
};

// The setting of a device family; null for a family without one.
const IspEntryCodeSetting* FindIspEntryCodeSetting(McmDeviceFamily family);

// True with the byte when `text` (blanks around it allowed) is such a number.
bool ParseEntryCode(const std::string& text, std::uint8_t* code);

}  // namespace orvik::flash
