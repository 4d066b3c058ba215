#pragma once
// Readers of typed fields: each looks at the first field of a modifiable text and, where
// it reads it, consumes it (removes it and its ending comma from the front of the text).
#include <cstdint>
#include <string>

namespace orvik::regaccess {

// The integer of an `i` field (consumed), or `defaultValue` for any other first field (the
// text is left as it is).  The characters after the letter read as a decimal number, which
// stops at the first non-digit ("i41 ," gives 41, "i0x10" gives 0); more than 14 of them
// give 0.
std::int32_t ReadIntField(std::string& text, std::int32_t defaultValue);

// The bytes of a `b` field: byte i is the two hex digits at letter + 4 + 3i (either case;
// a conversion stops at the first non-hex character).  Gives the count N and consumes the
// field; gives 0 and leaves the text as it is when the first field is no `b` field, when N
// exceeds `capacity`, or when N cannot be a count (negative).  A field holding fewer byte
// pairs than its count gives 0 for the missing bytes: nothing beyond the field is read.
int ReadBytesField(std::string& text, std::uint8_t* buffer, int capacity);

// The text of an `s` field: the characters after the opening quote up to the last
// character of the field (taken as the closing quote without a check), at most
// `capacity` - 1 of them, and a terminating zero.  Gives 1 for an `s` field; for any other
// field gives 0 with an empty buffer.  Always consumes the first field.  A null buffer or
// a capacity below 1 stores nothing and gives 0.
int ReadStringField(std::string& text, char* buffer, int capacity);

// The same into a std::string, keeping at most `capacity` - 1 characters.
int ReadStringField(std::string& text, std::string& value, int capacity);

}  // namespace orvik::regaccess
