/*
 * HexLine formats one Intel-HEX record: length, big-endian address, type, data, a checksum and
 * CRLF, all bytes as uppercase hex. BankLine and EndLine are fixed-type shorthands over it.
 * DataLines cuts a byte vector into consecutive data records. Pattern makes seed-dependent filler
 * bytes to put in them.
 */
#pragma once
// Builds Intel-HEX text for tests: records with correct checksums, whole banks of data.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace orvik::flash::testing {

// A negative count writes data.size() as the length; any other count is written as given, even if
// it disagrees with the data. The length byte keeps only the low 8 bits.
inline std::string HexLine(uint8_t type, uint16_t address, const std::vector<uint8_t>& data, int count = -1) {
  std::vector<uint8_t> bytes = {static_cast<uint8_t>(count < 0 ? data.size() : count),
                                static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address), type};
  bytes.insert(bytes.end(), data.begin(), data.end());
  uint8_t sum = 0;
  for (uint8_t b : bytes) sum = static_cast<uint8_t>(sum + b);
  // The checksum makes all record bytes sum to 0 mod 256. For EndLine the bytes 00 00 00 01 sum to
  // 1, the checksum is FF, giving ":00000001FF\r\n".
  bytes.push_back(static_cast<uint8_t>(-sum));
  std::string line = ":";
  char digits[3];
  for (uint8_t b : bytes) {
    // Three chars hold two hex digits plus the terminator.
    std::snprintf(digits, sizeof digits, "%02X", b);
    line += digits;
  }
  return line + "\r\n";
}

inline std::string BankLine(uint16_t bank, uint8_t type = 4) {
  // The bank goes high byte first at address 0. Bank 1 gives bytes 02 00 00 04 00 01, sum 7,
  // checksum F9.
  return HexLine(type, 0, {static_cast<uint8_t>(bank >> 8), static_cast<uint8_t>(bank)});
}

inline std::string EndLine() {
  return HexLine(1, 0, {});
}

// Data records of `recordSize` bytes from address `start` carrying `bytes`.
inline std::string DataLines(const std::vector<uint8_t>& bytes, size_t recordSize = 16, uint16_t start = 0) {
  std::string text;
  for (size_t i = 0; i < bytes.size(); i += recordSize) {
    // The last record may be short: 40 bytes at size 16 give records of 16, 16 and 8.
    const size_t n = std::min(recordSize, bytes.size() - i);
    // The address is cast to 16 bits, so it wraps past 0xFFFF; no bank records are inserted.
    text += HexLine(0, static_cast<uint16_t>(start + i),
                    std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(i),
                                         bytes.begin() + static_cast<std::ptrdiff_t>(i + n)));
  }
  return text;
}

// `n` bytes following a pattern that differs per seed.
inline std::vector<uint8_t> Pattern(size_t n, uint8_t seed) {
  std::vector<uint8_t> bytes(n);
  // The i*7 term alone repeats every 256 bytes; adding i>>8 shifts each 256-byte block so blocks
  // differ.
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(seed * 37 + i * 7 + (i >> 8));
  return bytes;
}

}  // namespace orvik::flash::testing
