#pragma once
// The parallel flash behind the scaler, as its pins see it: JEDEC byte programming after the
// three unlock writes of its addressing type, reads of the array, a programming time counted in
// reads (data polling: bit 7 reads inverted while the chip is busy, writes are ignored then).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "nor_array.h"

namespace orvik::loadertest {

struct FlashBusWrite {
  uint32_t address;
  uint8_t data;
  bool operator==(const FlashBusWrite& other) const { return address == other.address && data == other.data; }
};

class ParallelFlash {
 public:
  static constexpr size_t kBytes = 0x40000;  // 18 address lines

  // addressingType 1: unlock at 0x555/0x2AA, 2: 0x5555/0x2AAA, 3: 0xAAA/0x555.
  explicit ParallelFlash(int addressingType, int busyReads = 0);

  void Write(uint32_t address, uint8_t data);
  uint8_t Read(uint32_t address);

  bench::NorArray& Array() { return array_; }
  const std::vector<FlashBusWrite>& Writes() const { return writes_; }
  void ClearLog() { writes_.clear(); }
  void SetLogging(bool on) { logging_ = on; }
  size_t Programmed() const { return programmed_; }

 private:
  uint32_t unlock1_, unlock2_;
  int busyReads_;
  int busyLeft_ = 0;
  uint32_t busyAddress_ = 0;
  int phase_ = 0;  // unlock writes seen so far (3: the next write programs)
  bench::NorArray array_{kBytes};
  std::vector<FlashBusWrite> writes_;
  bool logging_ = true;
  size_t programmed_ = 0;
};

}  // namespace orvik::loadertest
