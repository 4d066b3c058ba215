/*
 * Writes typed fields as text: a byte field is appended to the buffer's own text, while integer
 * and string fields are returned as new strings.
 */
#include "field_format.h"

#include <cstdio>

namespace orvik::regaccess {

const std::string& FieldFormatBuffer::FormatBytesField(std::size_t count, const std::uint8_t* bytes) {
  char piece[32];
  // The %02zu format pads the count to two digits, so a count of 5 gives "b05".
  std::snprintf(piece, sizeof piece, "b%02zu", count);
  text_ += piece;
  for (std::size_t i = 0; i < count && bytes != nullptr; ++i) {
    std::snprintf(piece, sizeof piece, " %02X", bytes[i]);
    text_ += piece;
  }
  text_ += ", ";
  return text_;
}

std::string FormatIntField(std::int32_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "i%d,", static_cast<int>(value));
  return text;
}

std::string FormatStringField(const std::string& value) {
  return "s\"" + value + "\",";
}

}  // namespace orvik::regaccess
