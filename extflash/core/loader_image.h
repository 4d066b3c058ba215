#pragma once
// The loader program image that is uploaded into the scaler's 8051 core: Intel-HEX text
// (a resource of the library) read into bytes from code address 0.
#include <cstdint>
#include <string_view>
#include <vector>

namespace orvik::extflash {

// The most the scaler takes in one upload.
constexpr std::uint32_t kLoaderImageLimit = 1024;

struct LoaderImage {
  std::vector<std::uint8_t> bytes;  // the bytes to upload, from address 0
};

// Reads the loader's HEX text: data records are stored, a checksum mismatch counts an
// error and reading goes on, the end record or the end of the text stops, extended address
// records set the base, other record types are passed over.  Result 0, or 108 (ArdoResult)
// when an error was counted, a record is cut off, or the data is not one contiguous run
// from address 0 of at most 1024 bytes (nothing is uploaded from such an image).
int ParseLoaderImage(std::string_view text, LoaderImage& image);

}  // namespace orvik::extflash
