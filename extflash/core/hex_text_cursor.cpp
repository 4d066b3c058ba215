/*
 * Walks Intel-HEX text with one position. NextRecord skips just past a ':', and the read functions
 * then take digit pairs from there. The header, checksum and extended-base readers build on
 * ReadByte and carry the record's running sum.
 */
#include "hex_text_cursor.h"

namespace orvik::extflash {

int HexDigitValue(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
  if (c >= '0' && c <= '9') return c - '0';
  // Letters give their code minus 0x37, so 'A' (0x41) gives 10 and 'F' gives 15.
  return static_cast<unsigned char>(c) - 0x37;
}

bool HexTextCursor::NextRecord() {
  while (position_ < text_.size()) {
    if (text_[position_++] == ':') return true;
  }
  return false;
}

bool HexTextCursor::ReadByte(std::uint8_t& value) {
  if (text_.size() - position_ < 2) {
    // Running short moves the cursor to the end, so the next NextRecord also fails.
    position_ = text_.size();
    return false;
  }
  const int high = HexDigitValue(text_[position_]);
  const int low = HexDigitValue(text_[position_ + 1]);
  position_ += 2;
  value = static_cast<std::uint8_t>(high * 16 + low);
  return true;
}

bool HexTextCursor::ReadWord(std::uint16_t& value) {
  std::uint8_t high = 0, low = 0;
  if (!ReadByte(high) || !ReadByte(low)) return false;
  // High byte first, so the digits 12 then 34 give 0x1234.
  value = static_cast<std::uint16_t>(high << 8 | low);
  return true;
}

bool ReadRecordHeader(HexTextCursor& cursor, HexRecordHeader& header) {
  if (!cursor.ReadByte(header.length) || !cursor.ReadWord(header.address) || !cursor.ReadByte(header.type))
    return false;
  header.sum = static_cast<std::uint8_t>(header.length + (header.address >> 8) + (header.address & 0xFF) +
                                         header.type);
  return true;
}

bool ReadChecksum(HexTextCursor& cursor, std::uint8_t sum, bool& matches) {
  std::uint8_t checksum = 0;
  if (!cursor.ReadByte(checksum)) return false;
  // Sum and checksum must add to zero modulo 256. For example, a sum of 0x1E needs a checksum of
  // 0xE2.
  matches = checksum == static_cast<std::uint8_t>(0x100 - sum);
  return true;
}

bool ReadExtendedBase(HexTextCursor& cursor, HexRecordHeader& header, std::uint32_t& base, bool& matches) {
  std::uint16_t value = 0;
  if (!cursor.ReadWord(value)) return false;
  header.sum = static_cast<std::uint8_t>(header.sum + (value >> 8) + (value & 0xFF));
  // For example, type 2 with 0x1000 gives base 0x10000, and type 4 with 0x0003 gives 0x30000.
  base = header.type == kHexExtendedSegment ? std::uint32_t{value} * 16 : std::uint32_t{value} << 16;
  return ReadChecksum(cursor, header.sum, matches);
}

}  // namespace orvik::extflash
