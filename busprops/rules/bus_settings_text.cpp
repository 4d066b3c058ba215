/*
 * Converts between the two text boxes' strings and the device's numbers, and gives the
 * per-character tests the key filter calls. Readers trim only spaces and refuse any other
 * non-digit. They check the value at each digit, so no step overflows.
 */
#include "bus_settings_text.h"

#include <cstdio>

namespace orvik::busprops {

namespace {

bool IsControl(int c) {
  // Characters 0 to 31, such as backspace, pass every filter, so editing keys keep working.
  return c >= 0 && c < 32;
}
bool IsDigit(int c) {
  return c >= '0' && c <= '9';
}
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Only spaces count as blanks; a tab is kept and then fails the digit tests.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

}  // namespace

bool BitrateKeyPasses(int character) {
  return IsControl(character) || IsDigit(character);
}

bool SlaveAddressKeyPasses(int character) {
  // The range check keeps the cast to char within ASCII before the hex test.
  return IsControl(character) ||
         (character >= 0 && character < 128 && HexDigitValue(static_cast<char>(character)) >= 0);
}

std::string BitrateText(std::uint32_t bitsPerSecond) {
  // Truncates: 99999 bit/s shows as 99.
  return std::to_string(bitsPerSecond / 1000u);
}

std::optional<std::uint32_t> BitrateFromText(const std::string& text) {
  const std::string t = Trimmed(text);
  const size_t point = t.find('.');
  const std::string whole = t.substr(0, point);
  const std::string fraction = point == std::string::npos ? std::string() : t.substr(point + 1);
  // A lone "." or a blank text gives nothing, while "5." and ".5" are accepted.
  if (whole.empty() && fraction.empty()) return std::nullopt;
  for (const std::string* part : {&whole, &fraction}) {
    for (char c : *part) {
      if (!IsDigit(c)) return std::nullopt;
    }
  }
  // Exact arithmetic in thousandths: the whole part, the first three digits of the
  // fraction, and the rest of the fraction compared with one half.
  std::uint64_t bits = 0;
  for (char c : whole) {
    bits = bits * 10 + static_cast<std::uint64_t>(c - '0');
    // Checking at each digit keeps the whole part at most 4294967, so times 1000 it stays within
    // 32 bits; "4294968" fails here.
    if (bits > 4294967u) return std::nullopt;
  }
  bits *= 1000;
  for (size_t i = 0; i < 3; ++i) {
    const int digit = i < fraction.size() ? fraction[i] - '0' : 0;
    // Example: "100.25" gives 100000 + 200 + 50 = 100250 bit/s.
    bits += static_cast<std::uint64_t>(digit) * (i == 0 ? 100 : i == 1 ? 10 : 1);
  }
  const std::string rest = fraction.size() > 3 ? fraction.substr(3) : std::string();
  if (!rest.empty()) {
    const bool aboveHalf =
        rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
    const bool exactlyHalf = rest[0] == '5' && !aboveHalf;
    // Ties go to even: "0.0005" stays 0, "0.0015" goes from 1 to 2, and "0.00051" rounds up to 1.
    if (aboveHalf || (exactlyHalf && bits % 2 == 1)) ++bits;
  }
  // "4294967.295" gives exactly 0xFFFFFFFF; "4294967.2955" rounds that odd value up past the limit
  // and gives nothing.
  if (bits > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<std::uint32_t>(bits);
}

std::string SlaveAddressText(std::uint16_t address, int factor) {
  char text[16];
  // With factor 2, the 7-bit address 0x50 shows as A0.
  std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(address) * static_cast<unsigned>(factor));
  return text;
}

std::optional<std::uint16_t> SlaveAddressFromText(const std::string& text, int factor, std::uint16_t kept) {
  const std::string t = Trimmed(text);
  // A blank box keeps the address as it was instead of failing.
  if (t.empty()) return kept;
  unsigned value = 0;
  for (char c : t) {
    const int digit = HexDigitValue(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(digit);
    if (value > 0xFFFFu) return std::nullopt;
  }
  // Division truncates, so with factor 2 the text A1 gives 0x50, the same as A0; factor must not
  // be zero.
  return static_cast<std::uint16_t>(value / static_cast<unsigned>(factor));
}

}  // namespace orvik::busprops
