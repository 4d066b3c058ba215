/*
 * Keeps the interface list's GUIDs, matches a device's GUID against them, and parses the profile's
 * key list and integer values, without any Windows calls.
 */
#include "interface_list_rules.h"

namespace orvik::busprops {

std::string KeptInterfaceGuid(const std::string& installed) {
  // A text shorter than 38 characters is kept whole.
  return installed.substr(0, kGuidTextLength);
}

bool InterfaceGuidMatches(const std::string& itemGuid, const std::string& deviceGuid) {
  const size_t brace = deviceGuid.find('}');
  // When there is no "}", the whole device text is compared.
  const std::string cut = brace == std::string::npos ? deviceGuid : deviceGuid.substr(0, brace + 1);
  return cut == itemGuid;
}

size_t CountKeyNames(const char* names, size_t length) {
  size_t count = 0;
  for (size_t i = 0; i < length; ++i) {
    // Each zero character counts as the end of one name, so a length that takes in an extra
    // closing zero counts one name more.
    if (names[i] == '\0') ++count;
  }
  return count;
}

std::vector<std::string> InterfaceListKeys(size_t count) {
  std::vector<std::string> keys;
  keys.reserve(count);
  for (size_t k = 1; k <= count; ++k) keys.push_back(std::to_string(k));
  return keys;
}

std::int16_t ProfileIntValue(const std::string& text) {
  size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return 0;
  const size_t last = text.find_last_not_of(' ');
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    ++i;
  }
  if (i > last) return 0;
  long value = 0;
  for (; i <= last; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
    // Stopping past 32768 keeps long from overflowing. 32768 itself passes here so that "-32768"
    // fits, while "+32768" is refused below.
    if (value > 32768) return 0;
  }
  if (negative) value = -value;
  if (value > 32767) return 0;
  return static_cast<std::int16_t>(value);
}

}  // namespace orvik::busprops
