#include "nor_array.h"

namespace orvik::bench {

void NorArray::Erase(size_t offset, size_t length) {
  for (size_t i = offset; i < offset + length && i < cells_.size(); ++i) {
    cells_[i] = 0xFF;
    Settle(i);
  }
}

void NorArray::Program(size_t offset, const uint8_t* data, size_t length) {
  for (size_t i = 0; i < length && offset + i < cells_.size(); ++i) {
    cells_[offset + i] &= data[i];
    Settle(offset + i);
  }
}

void NorArray::Store(size_t offset, const uint8_t* data, size_t length) {
  for (size_t i = 0; i < length && offset + i < cells_.size(); ++i) {
    cells_[offset + i] = data[i];
    Settle(offset + i);
  }
}

bool NorArray::ArmStuck(size_t offset, uint8_t mask, bool value) {
  if (offset >= cells_.size() || mask == 0) {
    return false;
  }
  stuck_.Arm(offset, mask, value);
  Settle(offset);
  return true;
}

}  // namespace orvik::bench
