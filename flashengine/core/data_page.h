#pragma once
// One page of memory contents: 256 bytes for the flash device family (8 or 4 for the ROM
// family), the section it belongs to (state), the number of bytes last stored, and its
// address (flash family: number of its first 16-byte line; ROM family: first cell).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvik::flash {

class DataPage {
 public:
  DataPage() = default;
  DataPage(int32_t state, uint16_t address, std::vector<uint8_t> bytes)
      : bytes_(std::move(bytes)),
        state_(state),
        dataSize_(static_cast<int32_t>(bytes_.size())),
        address_(address) {}

  // Copies the bytes into the page; the data size becomes their number.
  void SetData(const std::vector<uint8_t>& bytes);
  // SetData of `count` bytes from `start` on (clipped to the bytes there are).
  void SetDataFrom(const std::vector<uint8_t>& bytes, std::size_t start, std::size_t count);

  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  int32_t DataSize() const { return dataSize_; }
  uint16_t Address() const { return address_; }
  void SetAddress(uint16_t address) { address_ = address; }
  int32_t State() const { return state_; }
  void SetState(int32_t state) { state_ = state; }

  bool operator==(const DataPage& other) const {
    return bytes_ == other.bytes_ && state_ == other.state_ && dataSize_ == other.dataSize_ &&
           address_ == other.address_;
  }

 private:
  std::vector<uint8_t> bytes_;
  int32_t state_ = 0;
  int32_t dataSize_ = 0;
  uint16_t address_ = 0;
};

using PageList = std::vector<DataPage>;

// The lists a family's download data keeps by section.
enum PageListKind : int32_t {
  kPageListErased = 1,     // erased-state pages
  kPageListData = 2,       // data pages
  kPageListQuickSend = 3,  // write messages
};

// Ready-made write messages, each one bus write (mode byte, address, data).
using MessageList = std::vector<std::vector<uint8_t>>;

}  // namespace orvik::flash
