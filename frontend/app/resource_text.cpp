/*
 * Reads numbered texts from the program's own string table, with a generic error text as fallback.
 */
#include "resource_text.h"

#include "display_texts.h"
#include "text_convert.h"

namespace orvik::frontend {

std::wstring LoadText(UINT id) {
  const wchar_t* text = nullptr;
  // With a buffer length of 0 the call returns a pointer into the resource, which is not
  // NUL-terminated, so the length bounds the copy.
  const int length = LoadStringW(GetModuleHandleW(nullptr), id, reinterpret_cast<wchar_t*>(&text), 0);
  if (length <= 0 || !text) return std::wstring();
  return std::wstring(text, static_cast<size_t>(length));
}

std::wstring LoadErrorText(UINT id) {
  std::wstring text = LoadText(id);
  return text.empty() ? Widen(UnknownErrorText(static_cast<long>(id))) : text;
}

}  // namespace orvik::frontend
