/*
 * Fills the HEX image from Intel-HEX text. The image is reset to 0xFF and records are then read in
 * order. Data records store bytes at base plus record address, and extended records move the base.
 * Reading ends at an end record, at a record that is not usable, or at the end of the text.
 */
#include "hex_image.h"

#include <algorithm>

#include "ardo_result.h"
#include "hex_text_cursor.h"

namespace orvik::extflash {
namespace {

// Reads one data record's bytes into the image; false when the record is not usable.
bool ReadDataRecord(HexTextCursor& cursor, HexRecordHeader& header, std::uint32_t base, HexImage& image,
                    std::uint32_t& highest, std::int32_t& count) {
  const std::uint64_t first = std::uint64_t{base} + header.address;
  // The sum is taken in 64 bits before anything is stored, so an overreaching record is refused
  // whole. For example, base 0x30000, address 0xFFF0 and length 0x20 end at 0x40010.
  if (header.length > 0 && first + header.length > kHexImageSize) return false;
  for (std::uint32_t i = 0; i < header.length; ++i) {
    std::uint8_t value = 0;
    if (!cursor.ReadByte(value)) return false;
    const auto address = static_cast<std::uint32_t>(first + i);
    image.bytes[address] = value;
    header.sum = static_cast<std::uint8_t>(header.sum + value);
    highest = std::max(highest, address);
  }
  // The count grows before the checksum is checked, so a record with a bad checksum still adds its
  // bytes.
  count += header.length;
  bool matches = false;
  return ReadChecksum(cursor, header.sum, matches) && matches;
}

}  // namespace

int ReadHexImage(std::string_view text, HexImage& image, std::uint32_t& highest, std::int32_t& count) {
  std::fill(image.bytes.begin(), image.bytes.end(), kErasedByte);
  // The incoming value acts as a floor for highest, only clamped into the image.
  highest = std::min(highest, kHexImageSize - 1);
  count = 0;
  HexTextCursor cursor(text);
  std::uint32_t base = 0;
  bool usable = false;
  while (cursor.NextRecord()) {
    HexRecordHeader header;
    if (!ReadRecordHeader(cursor, header)) break;
    if (header.type == kHexEndOfFile) {
      usable = true;
      break;
    }
    bool recordUsable = false;
    if (header.type == kHexData) {
      recordUsable = ReadDataRecord(cursor, header, base, image, highest, count);
    } else if (header.type == kHexExtendedSegment || header.type == kHexExtendedLinear) {
      bool matches = false;
      recordUsable = ReadExtendedBase(cursor, header, base, matches) && matches;
    }
    // Any other record type leaves recordUsable false, which stops reading and gives 114.
    if (!recordUsable) break;
  }
  image.highest = highest;
  return usable ? kArdoOk : kArdoHexFileUnusable;
}

}  // namespace orvik::extflash
