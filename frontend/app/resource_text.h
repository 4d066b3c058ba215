#pragma once
// The numbered texts of the string table.
#include <windows.h>

#include <string>

namespace orvik::frontend {

// The text of a number; empty when the table has none.
std::wstring LoadText(UINT id);
// The text of a number, or "An unknown error has occurred! Error no: " + number.
std::wstring LoadErrorText(UINT id);

}  // namespace orvik::frontend
