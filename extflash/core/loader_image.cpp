/*
 * Reads the loader's Intel-HEX text into a 1024-byte buffer prefilled with 0xFF and a matching
 * fill map, then keeps the first `count` bytes only if the whole record loop stayed usable and
 * every address from 0 up to `count` was filled exactly once.
 */
#include "loader_image.h"

#include <algorithm>
#include <array>

#include "ardo_result.h"
#include "hex_text_cursor.h"

namespace orvik::extflash {

int ParseLoaderImage(std::string_view text, LoaderImage& image) {
  image.bytes.clear();
  // Left uninitialised except through the fill that follows.
  std::array<std::uint8_t, kLoaderImageLimit> bytes;
  std::array<bool, kLoaderImageLimit> filled{};
  bytes.fill(0xFF);
  std::uint32_t count = 0;
  bool usable = true;
  HexTextCursor cursor(text);
  std::uint32_t base = 0;
  while (usable && cursor.NextRecord()) {
    HexRecordHeader header;
    if (!ReadRecordHeader(cursor, header)) {
      usable = false;
      break;
    }
    bool matches = true;
    if (header.type == kHexEndOfFile) break;
    if (header.type == kHexData) {
      const std::uint64_t first = std::uint64_t{base} + header.address;
      // Checked in 64 bits before any byte is stored, so a record that would reach past 1024 is
      // refused rather than written beyond the buffer.
      if (first + header.length > kLoaderImageLimit) {
        usable = false;
        break;
      }
      for (std::uint32_t i = 0; i < header.length && usable; ++i) {
        std::uint8_t value = 0;
        if (!cursor.ReadByte(value)) usable = false;
        const auto address = static_cast<std::size_t>(first + i);
        if (filled[address]) usable = false;  // the same address twice: not one run of bytes
        bytes[address] = value;
        filled[address] = true;
        // The data bytes join the header's running sum so ReadChecksum can test the whole record.
        header.sum = static_cast<std::uint8_t>(header.sum + value);
      }
      // Counted per record, so the final check compares the total against the filled run from
      // address 0.
      count += header.length;
      if (usable && !ReadChecksum(cursor, header.sum, matches)) usable = false;
    } else if (header.type == kHexExtendedSegment || header.type == kHexExtendedLinear) {
      if (!ReadExtendedBase(cursor, header, base, matches)) usable = false;
    }
    // A checksum or base record mismatch clears `usable`, which ends the loop.
    if (!matches) usable = false;
  }
  if (!usable || count > kLoaderImageLimit ||
      !std::all_of(filled.begin(), filled.begin() + count, [](bool f) { return f; }))
    return kArdoLoaderImageUnusable;
  image.bytes.assign(bytes.begin(), bytes.begin() + count);
  return kArdoOk;
}

}  // namespace orvik::extflash
