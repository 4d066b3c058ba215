#pragma once
// The loader's message bytes and constants, shared by both loader levels of the bench.

#include <cstddef>
#include <cstdint>

namespace orvik::bench {

constexpr uint8_t kLoaderAlive = 0x6C;       // "l": answer after the start
constexpr uint8_t kLoaderReply = 0x72;       // "r": first byte of every reply
constexpr uint8_t kLoaderFlash = 0x66;       // "f": flash block
constexpr uint8_t kLoaderRunLength = 0x6C;   // "l": run-length block
constexpr uint8_t kLoaderRead = 0x72;        // "r": read
constexpr uint8_t kLoaderType = 0x74;        // "t": flash addressing type
constexpr uint8_t kLoaderNoData = 0xFF;      // read beyond the reply or the received bytes
constexpr size_t kLoaderReceiveBytes = 256;  // the slave's receive buffer

constexpr uint16_t kLoaderBufferA = 0x0000, kLoaderBufferB = 0x00FF;
constexpr uint8_t kLoaderRewriteStartC = 0x11;         // the 'c' program's rewrite counter at start
constexpr uint8_t kLoaderBadType = 0x55;               // error counter for an unsupported addressing type
constexpr uint8_t kLoaderGiveUp = 0xF0;                // error counter above which a block is given up
constexpr uint8_t kLoaderRereadBit = 0x20;             // error counter bit: compare again at once
constexpr uint32_t kLoaderFlashAddressMask = 0x3FFFF;  // address lines A0..A17
constexpr uint64_t kLoaderLongestWaitNs = 1000000000;  // level 1 waits at most 1 s for the flash

struct LoaderUnlock {
  uint32_t first;
  uint32_t second;
};

// The unlock addresses of an addressing type 1..3; nullptr for another type.
inline const LoaderUnlock* LoaderUnlockFor(uint8_t type) {
  static const LoaderUnlock unlocks[] = {{0x0555, 0x02AA}, {0x5555, 0x2AAA}, {0x0AAA, 0x0555}};
  return type >= 1 && type <= 3 ? &unlocks[type - 1] : nullptr;
}

}  // namespace orvik::bench
