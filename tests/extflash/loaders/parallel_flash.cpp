/*
 * Models a byte-programmable parallel flash on an 18-bit address bus. Writes pass through a
 * three-step unlock sequence whose addresses depend on the addressing type before one data write
 * programs the array. After programming, a set number of reads return the programmed byte with bit
 * 7 inverted while further writes are ignored.
 */
#include "parallel_flash.h"

namespace orvik::loadertest {

namespace {

struct UnlockAddresses {
  uint32_t first, second;
};

constexpr UnlockAddresses kUnlock[] = {{0x0555, 0x02AA}, {0x5555, 0x2AAA}, {0x0AAA, 0x0555}};

}  // namespace

// addressingType selects kUnlock[addressingType - 1], so only 1 to 3 are valid.
ParallelFlash::ParallelFlash(int addressingType, int busyReads)
    : unlock1_(kUnlock[addressingType - 1].first),
      unlock2_(kUnlock[addressingType - 1].second),
      busyReads_(busyReads) {}

void ParallelFlash::Write(uint32_t address, uint8_t data) {
  address &= kBytes - 1;
  if (logging_) writes_.push_back({address, data});
  if (busyLeft_ > 0) return;
  switch (phase_) {
    case 0:
      // Any write that does not match the expected address and data drops the sequence back to
      // phase 0.
      phase_ = (address == unlock1_ && data == 0xAA) ? 1 : 0;
      return;
    case 1:
      phase_ = (address == unlock2_ && data == 0x55) ? 2 : 0;
      return;
    case 2:
      phase_ = (address == unlock1_ && data == 0xA0) ? 3 : 0;
      return;
    default:
      // Programming goes through NorArray::Program, so the array's own rules for programming an
      // already-written byte apply.
      array_.Program(address, &data, 1);
      ++programmed_;
      phase_ = 0;
      busyLeft_ = busyReads_;
      busyAddress_ = address;
  }
}

uint8_t ParallelFlash::Read(uint32_t address) {
  address &= kBytes - 1;
  if (busyLeft_ > 0) {
    --busyLeft_;
    // While busy, any address reads the programmed location with bit 7 inverted, which is what
    // data polling software waits to see clear.
    return static_cast<uint8_t>(array_.At(busyAddress_) ^ 0x80);
  }
  return array_.At(address);
}

}  // namespace orvik::loadertest
