/*
 * Implements NorArray's range writes. Each one clips the range to the array, changes the cells,
 * then re-applies stuck bits only to the cells inside that range, so stuck bits win over erase,
 * program and store alike.
 */
#include "nor_array.h"

#include <algorithm>

namespace orvik::bench {

void NorArray::Erase(size_t offset, size_t length) {
  const size_t end = EndWithin(offset, length);
  if (end == offset) {
    return;
  }
  std::fill(cells_.begin() + offset, cells_.begin() + end, uint8_t{0xFF});
  SettleRange(offset, end);
}

void NorArray::Program(size_t offset, const uint8_t* data, size_t length) {
  const size_t end = EndWithin(offset, length);
  for (size_t i = offset; i < end; ++i) {
    cells_[i] &= data[i - offset];
  }
  SettleRange(offset, end);
}

void NorArray::Store(size_t offset, const uint8_t* data, size_t length) {
  const size_t end = EndWithin(offset, length);
  if (end == offset) {
    return;
  }
  std::copy(data, data + (end - offset), cells_.begin() + offset);
  SettleRange(offset, end);
}

bool NorArray::ArmStuck(size_t offset, uint8_t mask, bool value) {
  if (offset >= cells_.size() || mask == 0) {
    return false;
  }
  stuck_.Arm(offset, mask, value);
  Settle(offset);
  return true;
}

void NorArray::SettleRange(size_t begin, size_t end) {
  stuck_.ForEachIn(begin, end, [this](size_t offset) { Settle(offset); });
}

void NorArray::RestoreAsMade() {
  std::fill(cells_.begin(), cells_.end(), uint8_t{0xFF});
  stuck_ = StuckCells();
}

// Clipping example: with 0x100 cells, offset 0xF0 and length 0x40 give end 0x100. An offset at or
// past the size gives end == offset, which is an empty range that changes no cell.
size_t NorArray::EndWithin(size_t offset, size_t length) const {
  if (offset >= cells_.size()) {
    return offset;
  }
  return offset + std::min(length, cells_.size() - offset);
}

}  // namespace orvik::bench
