/*
 * Converts between C strings and 8-bit OLE strings, treating null on either side as empty text.
 */
#include "ole_text.h"

#include <cstring>

namespace orvik::regaccess {

BSTR OleText(const char* text) {
  if (text == nullptr) text = "";
  return SysAllocStringByteLen(text, static_cast<UINT>(std::strlen(text)));
}

std::string TextOfOle(BSTR ole) {
  if (ole == nullptr) return "";
  const char* bytes = reinterpret_cast<const char*>(ole);
  UINT n = SysStringByteLen(ole);
  // Stops at the first zero byte within the byte length.
  return std::string(bytes, strnlen(bytes, n));
}

}  // namespace orvik::regaccess
