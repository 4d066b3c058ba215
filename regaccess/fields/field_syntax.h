#pragma once
// `TypedFieldValue`: the value syntax of devices.cfg, the register-description files and the
// persistency files.  A value is a list of fields, each ending at a comma outside double
// quotes:
//   i<decimal>                      integer (an optional sign; 32-bit, wrapping)
//   b<NN> <hex> <hex> ...           NN bytes, each a separator and two hex digits
//   s"<text>"                       text (commas inside the quotes belong to it)
//   d...                            known letter that no reader takes
// A field may begin with blanks and tabs.  A field whose first other character is none of
// these letters is of unknown type and begins at the text's first character.
//
// The operations here look at the first field of a text; the readers (field_readers.h)
// consume it, so that successive calls walk the list from left to right.
#include <cstdint>
#include <string>

namespace orvik::regaccess {

enum class FieldType : int {
  kUnknown = 0,  // also: no field at all
  kInt = 1,
  kDouble = 2,
  kBytes = 3,
  kString = 4,
};

// Index of the first field's type letter; 0 for a field of unknown type; -1 when the text
// is empty or holds only blanks and tabs.
int FindFieldStart(const std::string& text);

// Type of the first field (kUnknown also when there is none).
FieldType GetFieldType(const std::string& text);

// The size the library reports for the first field: 4 for `i`, 8 for `d`, the count for
// `b`, the characters from the type letter to the end of the whole text for `s`; 0 for an
// unknown field or none.
int GetFieldSize(const std::string& text);

// Characters of the first field from its type letter up to (not including) its ending
// comma, or to the end of the text; 0 when there is no field.
int GetFieldLength(const std::string& text);

// Removes the first field and its ending comma from the front of the text.  When nothing
// follows the comma, or there is none, the text becomes empty; a text without a field
// stays as it is.
void RemoveFirstField(std::string& text);

// The decimal value of `count` characters from `start` (leading white space skipped, an
// optional sign, digits up to the first non-digit; 32-bit arithmetic that wraps).  0 when
// `count` exceeds 14.  Characters beyond the end of the text are not read.
std::int32_t ParseDecimal(const std::string& text, int start, int count);

}  // namespace orvik::regaccess
