#pragma once
// How the profile functions copy a text into the caller's buffer of `size` characters (zero
// included), for the tests of the dialog's profile readers.  A value is cut to size - 1
// characters and gives the count copied.  A key-name list (each name followed by one zero)
// needs room for a second zero after it; one that does not fit is cut to size - 2
// characters, ends in two zeros and gives size - 2.
#include <cstddef>
#include <cstring>
#include <string>

namespace orvik::busprops::test {

enum class ProfileText { kValue, kKeyNames };

inline size_t CopyProfileText(const std::string& text, ProfileText kind, char* buffer, size_t size) {
  if (size == 0) return 0;
  if (kind == ProfileText::kValue || size < 2) {
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return n;
  }
  const bool fits = text.size() + 2 <= size;
  const size_t n = fits ? text.size() : size - 2;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  buffer[n + 1] = '\0';
  return n;
}

}  // namespace orvik::busprops::test
