#pragma once
// Reads Intel-HEX record fields from text: records start at ':', every field is a pair of
// hexadecimal digits per byte.  Digits are not validated: a character is taken as its
// upper-case form, '0'..'9' count 0..9 and every other character c counts c - 0x37.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orvik::extflash {

int HexDigitValue(char c);

class HexTextCursor {
 public:
  explicit HexTextCursor(std::string_view text) : text_(text) {}

  // Skips to the next ':' and past it; false at the end of the text.
  bool NextRecord();
  // Two digits as one byte; false when the text ends first.
  bool ReadByte(std::uint8_t& value);
  // Two bytes, high first.
  bool ReadWord(std::uint16_t& value);

 private:
  std::string_view text_;
  std::size_t position_ = 0;
};

// One record's header with its running sum (length + address bytes + type, modulo 256).
struct HexRecordHeader {
  std::uint8_t length = 0;
  std::uint16_t address = 0;
  std::uint8_t type = 0;
  std::uint8_t sum = 0;
};

enum HexRecordType : std::uint8_t {
  kHexData = 0,
  kHexEndOfFile = 1,
  kHexExtendedSegment = 2,
  kHexExtendedLinear = 4,
};

// Reads length, address and type; false when the text ends first.
bool ReadRecordHeader(HexTextCursor& cursor, HexRecordHeader& header);

// Reads the checksum byte and compares it with the two's complement of `sum`.
// False when the text ends first; `matches` tells the comparison.
bool ReadChecksum(HexTextCursor& cursor, std::uint8_t sum, bool& matches);

// Reads the 16-bit value of an extended address record (type 2 or 4) and its checksum and
// gives the new base address.  False when the text ends first.
bool ReadExtendedBase(HexTextCursor& cursor, HexRecordHeader& header, std::uint32_t& base, bool& matches);

}  // namespace orvik::extflash
