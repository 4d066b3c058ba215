#pragma once
// `MisrText`: a 128-bit MISR as text, the form in which the MISR calculator returns it,
// the engine logs it and the CRC files keep it: 16 bytes, each two upper-case hexadecimal
// digits followed by one blank (48 characters; 49 with the terminating zero).
//
// `MisrBytes` holds the 16 bytes in text order: byte 0 is the first pair of digits, made of
// register bits 120..127; byte 15 is the last pair, register bits 0..7.  It is the order in
// which the chip answers a MISR read.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "hex_digit.h"

namespace orvik {

inline constexpr std::size_t kMisrByteCount = 16;
inline constexpr std::size_t kMisrTextLength = 3 * kMisrByteCount;       // 48
inline constexpr std::size_t kMisrTextBufferSize = kMisrTextLength + 1;  // text and its zero

using MisrBytes = std::array<std::uint8_t, kMisrByteCount>;

// "%02X " for every byte, the last one included.
inline std::string FormatMisrText(const MisrBytes& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(kMisrTextLength);
  for (std::uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 0x0F];
    text += ' ';
  }
  return text;
}

// Reads a text of exactly that form back (hex digits of either case); nullopt for any other text.
inline std::optional<MisrBytes> ParseMisrText(std::string_view text) {
  if (text.size() != kMisrTextLength) return std::nullopt;
  MisrBytes bytes{};
  for (std::size_t i = 0; i < kMisrByteCount; ++i) {
    const int hi = HexDigitValue(text[3 * i]);
    const int lo = HexDigitValue(text[3 * i + 1]);
    if (hi < 0 || lo < 0 || text[3 * i + 2] != ' ') return std::nullopt;
    bytes[i] = static_cast<std::uint8_t>(hi << 4 | lo);
  }
  return bytes;
}

}  // namespace orvik
