#pragma once
// Reads an OLE string (UTF-16) the way the MISR calculator's callers fill it: as bytes,
// keeping every non-zero byte up to the first two consecutive zero bytes.  For the ASCII
// texts of a page record that gives the text itself.
#include <cstddef>
#include <string>

// `bytes` points at the string's first character; `byteLength` is the string's own length
// prefix (in bytes).  No byte beyond that length is read, so a string without its
// terminating zero cannot lead the reader astray.  A null pointer reads as an empty text.
std::string OleStringBytesToText(const void* bytes, std::size_t byteLength);
