#pragma once
// Reads a built loader image: Intel-HEX text with CR LF line ends, data records from address 0
// without gaps, an end record.  Anything else is reported in `error`.

#include <cstdint>
#include <string>
#include <vector>

namespace orvik::loadertest {

struct LoaderImage {
  std::vector<uint8_t> bytes;
  std::string error;  // empty when the text is a well-formed image
};

LoaderImage ParseLoaderHex(const std::string& text);
LoaderImage ReadLoaderHexFile(const std::string& path);

}  // namespace orvik::loadertest
