/*
 * Builds Intel-HEX text for tests: a checksummed record of any type, the end record, and runs of
 * counting bytes.
 */
#pragma once
// Intel-HEX record text for tests: one record with its correct checksum, CR LF ended.
#include <cstdint>
#include <string>
#include <vector>

namespace orvik::extflash::test {

inline std::string HexRecord(std::uint8_t type, std::uint16_t address, const std::vector<std::uint8_t>& data,
                             int checksumDelta = 0) {
  static const char* kDigits = "0123456789ABCDEF";
  std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(data.size()),
                                  static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address),
                                  type};
  bytes.insert(bytes.end(), data.begin(), data.end());
  std::uint8_t sum = 0;
  for (std::uint8_t b : bytes) sum = static_cast<std::uint8_t>(sum + b);
  // Two's complement of the byte sum, so a correct record sums to 0 mod 256; e.g. type 0 at 0 with
  // {1} sums to 2 and gets 0xFE, or 0xFF with checksumDelta 1.
  bytes.push_back(static_cast<std::uint8_t>(0x100 - sum + checksumDelta));
  std::string text = ":";
  for (std::uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text + "\r\n";
}

inline std::string EndRecord() {
  return ":00000001FF\r\n";
}

inline std::vector<std::uint8_t> Counting(std::size_t length, std::uint8_t first = 0) {
  std::vector<std::uint8_t> bytes(length);
  // The cast wraps past 0xFF: Counting(3, 0xFE) is FE FF 00.
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
  return bytes;
}

}  // namespace orvik::extflash::test
