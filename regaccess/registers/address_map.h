#pragma once
// CAddressMap: the address cells of one protocol and access mode, for 32-bit bus
// addresses.  Directories keyed by the high 16 bits (ascending), each with 256 pages of
// 256 cells created on first use.  Iteration visits every used cell once, ascending.
#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "address_cell.h"

namespace orvik::regaccess {

class CAddressMap {
 public:
  CAddressCell* FindCell(uint32_t address);
  CAddressCell& GetOrCreateCell(uint32_t address);
  int SetKind(uint32_t address, int kind) { return GetOrCreateCell(address).MergeKind(kind); }
  int GetKind(uint32_t address);
  int SetElementSize(uint32_t address, int size) {
    GetOrCreateCell(address).SetElementSize(size);
    return 1;
  }

  void ResetIteration();
  // The next used cell in ascending address order, or nullptr at the end.
  CAddressCell* NextCell(uint32_t* address);

 private:
  using Page = std::array<CAddressCell, 256>;
  struct Directory {
    std::array<std::unique_ptr<Page>, 256> pages;
  };
  std::map<uint16_t, std::unique_ptr<Directory>> directories_;
  std::map<uint16_t, std::unique_ptr<Directory>>::iterator iterDir_;
  uint32_t iterLow_ = 0;  // next low 16-bit index in the current directory
  bool iterStarted_ = false;
};

}  // namespace orvik::regaccess
