#include "nor_array.h"

namespace orvik::bench {

void NorArray::erase(size_t offset, size_t length) {
  for (size_t i = offset; i < offset + length && i < cells_.size(); ++i) {
    cells_[i] = 0xFF;
    settle(i);
  }
}

void NorArray::program(size_t offset, const uint8_t* data, size_t length) {
  for (size_t i = 0; i < length && offset + i < cells_.size(); ++i) {
    cells_[offset + i] &= data[i];
    settle(offset + i);
  }
}

void NorArray::store(size_t offset, const uint8_t* data, size_t length) {
  for (size_t i = 0; i < length && offset + i < cells_.size(); ++i) {
    cells_[offset + i] = data[i];
    settle(offset + i);
  }
}

bool NorArray::armStuck(size_t offset, uint8_t mask, bool value) {
  if (offset >= cells_.size() || mask == 0) {
    return false;
  }
  stuck_.arm(offset, mask, value);
  settle(offset);
  return true;
}

}  // namespace orvik::bench
