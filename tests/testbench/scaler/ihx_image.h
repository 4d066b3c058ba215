/*
 * Parses Intel-HEX text line by line into one flat byte vector indexed by load address: type-0
 * data records are copied in, a type-1 record ends parsing, other record types are skipped, and
 * bytes that no record covers read 0xFF.
 */
#pragma once
// Reads an Intel-HEX file of an 8051 program (data and end records) into a byte image from 0.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace orvik::bench::test {

inline std::vector<uint8_t> ReadIhxImage(const std::string& path) {
  std::ifstream in(path);
  std::vector<uint8_t> image;
  std::string line;
  auto byteAt = [&](size_t i) { return static_cast<uint8_t>(std::stoul(line.substr(i, 2), nullptr, 16)); };
  while (std::getline(in, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    line = line.substr(colon + 1);
    const uint8_t length = byteAt(0), type = byteAt(6);
    const uint16_t address = static_cast<uint16_t>(byteAt(2) << 8 | byteAt(4));
    if (type == 1) break;
    if (type != 0) continue;
    // E.g. a 3-byte record at 0x0100 on an empty image grows it to 0x103 bytes.
    if (image.size() < size_t{address} + length) image.resize(size_t{address} + length, 0xFF);
    for (unsigned i = 0; i < length; ++i) image[address + i] = byteAt(8 + 2 * i);
  }
  return image;
}

}  // namespace orvik::bench::test
