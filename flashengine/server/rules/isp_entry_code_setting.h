#pragma once
// The flash family's ISP entry code as a setting: devices.cfg section [ISP], key
// "FlashEntryCode", a decimal ("165") or 0x-prefixed hexadecimal ("0xA5") number 0..255.
// A missing key means the default 0xA5.

#include <cstdint>
#include <string>

namespace orvik::flash {

constexpr const char* kIspSettingsSection = "ISP";
constexpr const char* kFlashEntryCodeKey = "FlashEntryCode";
constexpr std::uint8_t kDefaultFlashEntryCode = 0xA5;

// True with the byte when `text` (blanks around it allowed) is such a number.
bool ParseEntryCode(const std::string& text, std::uint8_t* code);

}  // namespace orvik::flash
