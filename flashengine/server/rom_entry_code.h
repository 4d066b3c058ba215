#pragma once
// The ROM family's ISP entry code as a setting: devices.cfg section [ISP], key
// "RomEntryCode", a decimal ("195") or 0x-prefixed hexadecimal ("0xC3") number 0..255.
// A missing key means the default 0xC3; a value that is no such number is logged and the
// default is used.

#include <cstdint>

#include "device_database.h"

namespace orvik::flash {

constexpr const char* kRomEntryCodeKey = "RomEntryCode";
constexpr std::uint8_t kDefaultRomEntryCode = 0xC3;

std::uint8_t ReadRomEntryCode(const DeviceDatabase& database);

}  // namespace orvik::flash
