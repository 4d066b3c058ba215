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

// Cuts one section's stream of bytes into pages of `pageBytes` bytes.  Page n gets the
// address firstAddress + n * addressStep (the flash family counts 16-byte lines, the ROM
// family cells); the address is counted wide and kept as its low 16 bits.  With
// `beyondEnd` given, a page whose address lies past `lastAddress` is not kept, and
// *beyondEnd is set when it holds a byte other than the erased 0xFF.
class PageStream {
 public:
  PageStream(int32_t state, std::size_t pageBytes, uint32_t firstAddress, uint32_t addressStep,
             PageList& pages, uint32_t lastAddress = UINT32_MAX, bool* beyondEnd = nullptr)
      : state_(state),
        pageBytes_(pageBytes),
        next_(firstAddress),
        addressStep_(addressStep),
        lastAddress_(lastAddress),
        pages_(pages),
        beyondEnd_(beyondEnd) {}

  // Adds bytes; every page they complete is cut.
  void Append(const std::vector<uint8_t>& bytes);
  // The stream ends: its partial last page is padded with erased bytes.
  void Flush();
  // Nothing was added (no page cut, nothing pending).
  bool Empty() const { return pending_.empty() && pages_.empty(); }

 private:
  void Cut(std::vector<uint8_t> bytes);

  int32_t state_;
  std::size_t pageBytes_;
  uint64_t next_;
  uint32_t addressStep_;
  uint32_t lastAddress_;
  PageList& pages_;
  bool* beyondEnd_;
  std::vector<uint8_t> pending_;
};

// Ready-made write messages, each one bus write (mode byte, address, data).
using MessageList = std::vector<std::vector<uint8_t>>;

}  // namespace orvik::flash
