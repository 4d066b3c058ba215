#pragma once
// Small builders of page texts for the MISR tests.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace misr_test {

using Bytes = std::vector<std::uint8_t>;

inline std::string Hex(const Bytes& bytes) {
  std::string text;
  char pair[3];
  for (std::uint8_t b : bytes) {
    std::snprintf(pair, sizeof pair, "%02X", b);
    text += pair;
  }
  return text;
}

// The first-line text of a page: four hex digits, high byte first.
inline std::string LineText(int line) {
  char text[5];
  std::snprintf(text, sizeof text, "%04X", line & 0xFFFF);
  return text;
}

// A 256-byte page of one value, with byte `at` (if any) set to `value`.
inline Bytes FilledPage(std::uint8_t fill, int at = -1, std::uint8_t value = 0) {
  Bytes bytes(256, fill);
  if (at >= 0) bytes[at] = value;
  return bytes;
}

inline std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

}  // namespace misr_test
