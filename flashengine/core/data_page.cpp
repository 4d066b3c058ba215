#include "data_page.h"

#include <algorithm>

namespace orvik::flash {

void DataPage::SetData(const std::vector<uint8_t>& bytes) {
  bytes_ = bytes;
  dataSize_ = static_cast<int32_t>(bytes_.size());
}

void DataPage::SetDataFrom(const std::vector<uint8_t>& bytes, std::size_t start, std::size_t count) {
  const std::size_t from = std::min(start, bytes.size());
  const std::size_t to = from + std::min(count, bytes.size() - from);
  bytes_.assign(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                bytes.begin() + static_cast<std::ptrdiff_t>(to));
  dataSize_ = static_cast<int32_t>(bytes_.size());
}

}  // namespace orvik::flash
