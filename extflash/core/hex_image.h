#pragma once
// The HEX image: the picture of the external flash from address 0 that the flash and
// verify functions send and compare, and the highest address they handle.
#include <cstdint>
#include <string_view>
#include <vector>

namespace orvik::extflash {

constexpr std::uint32_t kHexImageSize = 0x40000;  // flash addresses 0 to 0x3FFFF
constexpr std::uint8_t kErasedByte = 0xFF;

struct HexImage {
  HexImage() : bytes(kHexImageSize, kErasedByte) {}
  std::vector<std::uint8_t> bytes;
  std::uint32_t highest = 0;  // the last flash address handled
};

// Reads Intel-HEX text into `image` (refilled with 0xFF first).  `highest` comes in as the
// starting maximum (clamped to 0x3FFFF) and is only raised by the data read; `count` gets
// the number of data bytes.  Both are handed back, and image.highest set to `highest`, also
// after a failure.  Result 0, or 114 (ArdoResult) for a checksum that does not match, a
// record type other than 0, 1, 2, 4, data at or beyond 0x40000 (never stored) or text
// that ends before an end record.  Records read before a failure stay in the image.
int ReadHexImage(std::string_view text, HexImage& image, std::uint32_t& highest, std::int32_t& count);

}  // namespace orvik::extflash
