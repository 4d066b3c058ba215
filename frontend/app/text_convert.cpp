/*
 * Converts between text in the ANSI code page and wide text with the two-pass Win32 pattern: the
 * first call measures the converted length, and the second fills a buffer of exactly that size.
 */
#include "text_convert.h"

#include <windows.h>

namespace orvik::frontend {

std::wstring Widen(const std::string& text) {
  // Empty input returns early, since a zero source length makes the conversion call fail.
  if (text.empty()) return std::wstring();
  const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
  return wide;
}

std::string Narrow(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string narrow(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &narrow[0], n, nullptr, nullptr);
  return narrow;
}

}  // namespace orvik::frontend
