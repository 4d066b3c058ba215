#pragma once
// A loader program running on the scaler stand-in with one flash chip, and the messages of the
// loader protocol as the library writes them.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "loader_image.h"
#include "parallel_flash.h"
#include "scaler_rig.h"

namespace orvik::loadertest {

using Bytes = std::vector<uint8_t>;

inline Bytes TypeMessage(uint8_t type) {
  return {0x02, 't', type};
}

inline Bytes ReadMessage(uint32_t address, uint8_t count) {
  return {0x05, 'r', uint8_t(address >> 16), uint8_t(address >> 8), uint8_t(address), count};
}

// A flash ("f") or run-length ("l") block; the check byte is the XOR of the data, plus `spoil`.
inline Bytes BlockMessage(uint32_t address, const Bytes& data, char command = 'f', uint8_t spoil = 0) {
  Bytes m{uint8_t(data.size() + 4), uint8_t(command), uint8_t(address >> 16), uint8_t(address >> 8),
          uint8_t(address)};
  uint8_t check = spoil;
  for (uint8_t b : data) {
    m.push_back(b);
    check ^= b;
  }
  m.push_back(check);
  return m;
}

inline Bytes EndOfDataMessage(uint32_t address) {
  return BlockMessage(address, {});
}

// Reply to a block: "r", error counter, acknowledge, check accumulator, rewrite counter.
struct BlockReply {
  uint8_t tag, errors, ack, check, rewrites;
};

struct LoaderSetup {
  ScalerVariant variant;
  int flashType;
  int busyReads;
  bool wholeMessages = false;  // the core is too slow to see the chunks one by one
  std::string Name() const {
    return std::string(variant == ScalerVariant::kC ? "C" : "M") + "_type" + std::to_string(flashType) +
           (busyReads ? "_slow" : "") + (wholeMessages ? "_whole" : "");
  }
};

inline const char* ImagePath(ScalerVariant v) {
  return v == ScalerVariant::kC ? ORVIK_LOADER_HEX_C : ORVIK_LOADER_HEX_M;
}

class LoaderSession {
 public:
  explicit LoaderSession(const LoaderSetup& setup)
      : flash_(setup.flashType, setup.busyReads), rig_(setup.variant, flash_) {
    rig_.SetWholeMessages(setup.wholeMessages);
  }

  // Loads the image and runs the start-up; the test fails when that does not work.
  ::testing::AssertionResult Start(ScalerVariant variant) {
    const LoaderImage image = ReadLoaderHexFile(ImagePath(variant));
    if (!image.error.empty()) return ::testing::AssertionFailure() << image.error;
    if (!rig_.Boot(image.bytes)) return ::testing::AssertionFailure() << "no alive answer";
    return ::testing::AssertionSuccess();
  }

  Bytes Exchange(const Bytes& message, size_t replyLength) {
    if (!rig_.Exchange(message)) {
      ADD_FAILURE() << "no reply";
      return {};
    }
    return rig_.Read(replyLength);
  }

  BlockReply Block(const Bytes& message) {
    const Bytes r = Exchange(message, 5);
    if (r.size() != 5) return {0, 0xFF, 0xFF, 0xFF, 0xFF};
    return {r[0], r[1], r[2], r[3], r[4]};
  }

  // The whole library run: type, blocks of up to 244 bytes from `address`, end of data.
  // Returns the replies of the blocks and of the end of data.
  std::vector<BlockReply> Program(uint8_t type, uint32_t address, const Bytes& data) {
    std::vector<BlockReply> replies;
    Exchange(TypeMessage(type), 2);
    uint32_t last = address;
    for (size_t at = 0; at < data.size(); at += 244) {
      const size_t n = std::min<size_t>(244, data.size() - at);
      last = address + static_cast<uint32_t>(at);
      replies.push_back(Block(BlockMessage(last, Bytes(data.begin() + at, data.begin() + at + n))));
    }
    replies.push_back(Block(EndOfDataMessage(last)));
    return replies;
  }

  Bytes FlashBytes(uint32_t address, size_t n) {
    return Bytes(flash_.Array().Data() + address, flash_.Array().Data() + address + n);
  }

  ParallelFlash& Flash() { return flash_; }
  ScalerRig& Rig() { return rig_; }

 private:
  ParallelFlash flash_;
  ScalerRig rig_;
};

inline Bytes Pattern(size_t n, uint8_t seed) {
  Bytes b(n);
  uint32_t x = seed * 2654435761u + 1;
  for (auto& v : b) {
    x = x * 1103515245u + 12345u;
    v = static_cast<uint8_t>(x >> 16);
    if (v == 0xFF) v = 0x5A;
  }
  return b;
}

}  // namespace orvik::loadertest
