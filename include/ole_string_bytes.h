#pragma once
// The one narrowing of OLE strings to 8-bit text in the tree (the MISR calculator's page
// records, the texts that arrive through the engine's COM interfaces): the string is read
// as bytes, keeping every non-zero byte up to the first two consecutive zero bytes, so each
// character below U+0100 becomes its byte and an OLE string holding 8-bit text reads as
// itself.
#include <cstddef>
#include <cstdint>
#include <string>

namespace orvik {

// `bytes` points at the string's first character; `byteLength` is the string's own length
// prefix (in bytes).  No byte beyond that length is read, so a string without its
// terminating zero cannot lead the reader astray.  A null pointer reads as an empty text.
inline std::string OleStringBytesToText(const void* bytes, std::size_t byteLength) {
  std::string text;
  if (bytes == nullptr) return text;
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  for (std::size_t i = 0; i < byteLength; ++i) {
    if (p[i] != 0) {
      text += static_cast<char>(p[i]);
    } else if (i + 1 < byteLength && p[i + 1] == 0) {
      break;
    }
  }
  return text;
}

}  // namespace orvik
