// Fuzz harness of the library's two HEX readers: any text, any highest address passed in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "hex_image.h"
#include "loader_image.h"

using namespace orvik::extflash;

// The first four bytes, when there are four, set the highest address in host byte order; the rest
// is the HEX text handed to both readers.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static HexImage image;
  std::uint32_t highest = 0;
  if (size >= 4) {
    std::memcpy(&highest, data, 4);
    data += 4;
    size -= 4;
  }
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::int32_t count = 0;
  ReadHexImage(text, image, highest, count);
  // The abort reports to the fuzzer a highest outside the image or unlike image.highest, or a
  // negative count.
  if (highest >= kHexImageSize || image.highest != highest || count < 0) std::abort();
  LoaderImage loader;
  if (ParseLoaderImage(text, loader) == 0 && loader.bytes.size() > kLoaderImageLimit) std::abort();
  return 0;
}
