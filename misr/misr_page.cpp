/*
 * Decodes a page record's hex texts: one 16-byte line at a time from the data text, and the page's
 * first-line number.
 */
#include "misr_page.h"

#include "hex_digit.h"

namespace orvik::misr {

MisrLineStatus DecodeMisrLine(const std::string& data, int k, MisrLine& line) {
  // Line k takes 32 hex digits: k = 2 reads digits 64..95, two digits per byte, with the high
  // digit first.
  const std::size_t begin = 32 * static_cast<std::size_t>(k);
  if (k < 0 || data.size() < begin + 32) return MisrLineStatus::kShort;
  for (std::size_t j = 0; j < line.size(); ++j) {
    const int high = HexDigitValue(data[begin + 2 * j]);
    const int low = HexDigitValue(data[begin + 2 * j + 1]);
    if (high < 0 || low < 0) return MisrLineStatus::kNotHex;
    line[j] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return MisrLineStatus::kOk;
}

std::optional<std::uint32_t> ParseMisrLineNumber(const std::string& text) {
  // More than 8 digits could overflow 32 bits, so such texts are refused; leading zeros count
  // toward the 8.
  if (text.empty() || text.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    const int digit = HexDigitValue(c);
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  return value;
}

}  // namespace orvik::misr
