#pragma once
// Writers of typed fields.
//
// `FieldFormatBuffer` is the library's format buffer: `FormatBytesField` appends one byte
// field to what the buffer holds, so every user empties it first with `ClearFormatBuffer`.
// The register access library keeps one for the process (not re-entrant, like the rest of
// its data, which one thread uses).
#include <cstddef>
#include <cstdint>
#include <string>

namespace orvik::regaccess {

class FieldFormatBuffer {
 public:
  void ClearFormatBuffer() { text_.clear(); }
  // Appends "b" and the count with at least two digits, " %02X" per byte, then ", ".
  // A count above 99 is written as it is (three digits), which does not read back.
  const std::string& FormatBytesField(std::size_t count, const std::uint8_t* bytes);
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// "i%i," : an integer field as the library writes it.
std::string FormatIntField(std::int32_t value);

// s"<text>", : a text field followed by its comma, as every writer in the system writes it.
std::string FormatStringField(const std::string& value);

}  // namespace orvik::regaccess
