#include "nor_array.h"

#include <algorithm>

namespace orvik::bench {

void NorArray::erase(size_t offset, size_t length) {
  const size_t end = endWithin(offset, length);
  if (end == offset) {
    return;
  }
  std::fill(cells_.begin() + offset, cells_.begin() + end, uint8_t{0xFF});
  settleRange(offset, end);
}

void NorArray::program(size_t offset, const uint8_t* data, size_t length) {
  const size_t end = endWithin(offset, length);
  for (size_t i = offset; i < end; ++i) {
    cells_[i] &= data[i - offset];
  }
  settleRange(offset, end);
}

void NorArray::store(size_t offset, const uint8_t* data, size_t length) {
  const size_t end = endWithin(offset, length);
  if (end == offset) {
    return;
  }
  std::copy(data, data + (end - offset), cells_.begin() + offset);
  settleRange(offset, end);
}

bool NorArray::armStuck(size_t offset, uint8_t mask, bool value) {
  if (offset >= cells_.size() || mask == 0) {
    return false;
  }
  stuck_.arm(offset, mask, value);
  settle(offset);
  return true;
}

void NorArray::settleRange(size_t begin, size_t end) {
  stuck_.forEachIn(begin, end, [this](size_t offset) { settle(offset); });
}

size_t NorArray::endWithin(size_t offset, size_t length) const {
  if (offset >= cells_.size()) {
    return offset;
  }
  return offset + std::min(length, cells_.size() - offset);
}

}  // namespace orvik::bench
