#pragma once
// OLE strings that hold 8-bit text bytes (allocated by byte length), as this library's
// callers expect them.
#include <windows.h>
#include <oleauto.h>

#include <string>

namespace orvik::regaccess {

// A new OLE string holding the bytes of `text` (null text: an empty string).
BSTR OleText(const char* text);
// The 8-bit text an OLE string of that kind holds ("" for null).
std::string TextOfOle(BSTR ole);

}  // namespace orvik::regaccess
