#pragma once
// The scaler's four-byte ISP entry key as a setting: devices.cfg section [ISP], key
// "ScalerIspKey", four decimal ("81") or 0x-prefixed hexadecimal ("0x51") numbers 0..255
// separated by blanks.  A missing (or empty) setting means the default.
#include <array>
#include <cstdint>
#include <string_view>

namespace orvik::extflash {

using IspKey = std::array<std::uint8_t, 4>;

constexpr const char* kIspSettingsSection = "ISP";
constexpr const char* kScalerIspKeyName = "ScalerIspKey";
constexpr IspKey kDefaultScalerIspKey = {0x51, 0x5A, 0x49, 0x53};

// The key of a setting's text: the default for an empty text; false (and `key` untouched)
// when the text is not exactly four such numbers.
bool ParseIspKey(std::string_view text, IspKey& key);

}  // namespace orvik::extflash
