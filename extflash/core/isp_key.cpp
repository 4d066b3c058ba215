/*
 * Parses the four-byte ISP key setting: the text is split on spaces and tabs, each word goes
 * through ParseNumber, and the key is written only once all four words and the end of the text
 * check out.
 */
#include "isp_key.h"

#include <cstddef>

namespace orvik::extflash {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // 99 is above both radixes, so ParseNumber rejects any character that is not a digit of its
  // radix.
  return 99;
}

// One number of 0..255: decimal, or hexadecimal after "0x".
bool ParseNumber(std::string_view word, std::uint8_t& value) {
  int radix = 10;
  // "0x" alone is not longer than two, so it stays decimal and fails on the 'x'.
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    radix = 16;
    word.remove_prefix(2);
  }
  if (word.empty()) return false;
  int number = 0;
  for (char c : word) {
    const int digit = DigitValue(c);
    if (digit >= radix) return false;
    number = number * radix + digit;
    // Checked after each digit, so "256" fails at its last step (25 becomes 256) and no long word
    // can overflow.
    if (number > 0xFF) return false;
  }
  value = static_cast<std::uint8_t>(number);
  return true;
}

}  // namespace

bool ParseIspKey(std::string_view text, IspKey& key) {
  std::size_t position = 0;
  auto skipBlanks = [&] {
    while (position < text.size() && IsBlank(text[position])) ++position;
  };
  skipBlanks();
  // Only blanks, or no text at all, gives the default key.
  if (position == text.size()) {
    key = kDefaultScalerIspKey;
    return true;
  }
  IspKey parsed{};
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    skipBlanks();
    const std::size_t start = position;
    while (position < text.size() && !IsBlank(text[position])) ++position;
    // Fewer than four words leave an empty word here, which ParseNumber rejects.
    if (!ParseNumber(text.substr(start, position - start), parsed[i])) return false;
  }
  skipBlanks();
  if (position != text.size()) return false;
  key = parsed;
  return true;
}

}  // namespace orvik::extflash
