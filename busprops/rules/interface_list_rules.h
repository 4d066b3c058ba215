#pragma once
// How the dialog's interface list is built and matched against a device's settings.
//
// By GUID: every installed interface, kept as the first 38 characters of its GUID text
// (a braced GUID); a device's GUID matches an item when the text up to and including its
// first "}" equals the item's GUID.
// From devices.cfg: section "I2CInterfaces" is read by counting its key names and then
// reading the keys "1", "2", ... up to that count (the names themselves are not used).

#include <cstdint>
#include <string>
#include <vector>

namespace orvik::busprops {

constexpr size_t kGuidTextLength = 38;  // "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}"

// The GUID kept for an item of the list: the first 38 characters of `installed`.
std::string KeptInterfaceGuid(const std::string& installed);

// True when `deviceGuid`, cut after its first "}", equals `itemGuid`.
bool InterfaceGuidMatches(const std::string& itemGuid, const std::string& deviceGuid);

// The key names of a section as the profile functions give them: each name followed by
// one zero character, the list ended by the length given.  Gives the number of names.
size_t CountKeyNames(const char* names, size_t length);

// The keys read from "I2CInterfaces" for `count` key names: "1" .. count in decimal.
std::vector<std::string> InterfaceListKeys(size_t count);

// A profile value as a 16-bit integer: an optional sign and decimal digits with blanks
// around them; anything else (the default "NotFound", an empty text, a value outside
// 16 bits) gives 0.
std::int16_t ProfileIntValue(const std::string& text);

}  // namespace orvik::busprops
