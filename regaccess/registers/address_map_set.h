#pragma once
// The 18 address maps of a register file: one per protocol 0..5 and access mode; map
// index = protocol * 3 + (0 read-only, 1 write-only, 2 read-write).
#include <array>
#include <cstdint>

#include "address_map.h"

namespace orvik::regaccess {

class CAddressMapSet {
 public:
  static constexpr int kMaps = 18;
  // Access mode 1 (RO), 2 (WO) or 4 (RW); an unknown mode gives the RO map.
  // Protocols outside 0..5 give protocol 1's map.
  CAddressMap& GetMap(int accessMode, int protocol);

  void ResetIteration();
  // The next used cell over all maps in index order, addresses ascending; nullptr at the end.
  CAddressCell* NextCell(uint32_t* address, int* accessMode, int* protocol);

  static int MapIndex(int accessMode, int protocol);

 private:
  std::array<CAddressMap, kMaps> maps_;
  int iterMap_ = 0;
};

}  // namespace orvik::regaccess
