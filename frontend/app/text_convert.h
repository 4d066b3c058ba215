#pragma once
// 8-bit (ANSI) text of the portable rules and the window's wide text.
#include <string>

namespace orvik::frontend {

std::wstring Widen(const std::string& text);
std::string Narrow(const std::wstring& text);

}  // namespace orvik::frontend
