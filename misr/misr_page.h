#pragma once
// One page of the calculator's input, as read from a `MisrPageRecord`: the page's data and
// first-line texts (8-bit) and its section.  The helpers below decode the texts.
#include <cstdint>
#include <optional>
#include <string>

#include "misr_register.h"

namespace orvik::misr {

struct MisrPage {
  std::string data;       // two hex digits per byte, no separators (512 for a full page)
  std::string firstLine;  // the number of the page's first 16-byte line in hex ("0040")
  std::int32_t section = 0;
};

enum class MisrLineStatus {
  kOk,
  kShort,   // the data text ends before the line's 32 digits
  kNotHex,  // a character of the line is no hexadecimal digit
};

// Line k (0..15) of the page: hex digits 32k .. 32k+31 of its data text.
MisrLineStatus DecodeMisrLine(const std::string& data, int k, MisrLine& line);

// The first-line text as a number: 1 to 8 hex digits of either case, nothing else.
std::optional<std::uint32_t> ParseMisrLineNumber(const std::string& text);

}  // namespace orvik::misr
