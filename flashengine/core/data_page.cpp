/*
 * DataPage holds a page's bytes and their count. PageStream gathers incoming bytes and cuts each
 * full page into the caller's PageList, giving each page the next address as it goes. Flush pads
 * and cuts the last partial page, and Cut drops pages that lie past the section's last address.
 */
#include "data_page.h"

#include <algorithm>

namespace orvik::flash {

namespace {
constexpr uint8_t kErasedPageByte = 0xFF;
}  // namespace

void DataPage::SetData(const std::vector<uint8_t>& bytes) {
  bytes_ = bytes;
  dataSize_ = static_cast<int32_t>(bytes_.size());
}

void DataPage::SetDataFrom(const std::vector<uint8_t>& bytes, std::size_t start, std::size_t count) {
  // Clipped against the source: with size 10, start 8 and count 5, bytes 8 and 9 are kept; a start
  // past the end gives an empty page.
  const std::size_t from = std::min(start, bytes.size());
  const std::size_t to = from + std::min(count, bytes.size() - from);
  bytes_.assign(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                bytes.begin() + static_cast<std::ptrdiff_t>(to));
  dataSize_ = static_cast<int32_t>(bytes_.size());
}

void PageStream::Append(const std::vector<uint8_t>& bytes) {
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  std::size_t used = 0;
  // With 256-byte pages and 600 bytes pending, two pages are cut and 88 bytes wait.
  while (pending_.size() - used >= pageBytes_) {
    Cut(std::vector<uint8_t>(pending_.begin() + static_cast<std::ptrdiff_t>(used),
                             pending_.begin() + static_cast<std::ptrdiff_t>(used + pageBytes_)));
    used += pageBytes_;
  }
  // Erased once after the loop rather than once per page.
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
}

void PageStream::Flush() {
  if (pending_.empty()) return;
  // 88 pending bytes become a 256-byte page, the last 168 of them 0xFF.
  pending_.resize(pageBytes_, kErasedPageByte);
  Cut(pending_);
  pending_.clear();
}

void PageStream::Cut(std::vector<uint8_t> bytes) {
  const uint64_t address = next_;
  // Advanced even for pages that are dropped, so each address keeps matching the page's position
  // in the stream.
  next_ += addressStep_;
  // Without `beyondEnd`, lastAddress is ignored and every page is kept.
  if (beyondEnd_ != nullptr && address > lastAddress_) {
    if (std::any_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b != kErasedPageByte; }))
      *beyondEnd_ = true;
    return;  // past the section: not kept
  }
  // The wide address is kept as its low 16 bits.
  pages_.emplace_back(state_, static_cast<uint16_t>(address), std::move(bytes));
}

}  // namespace orvik::flash
