/*
 * Flattens the 18 maps into one array and iterates them by index, so cells come grouped by
 * protocol, then by mode, then by address.
 */
#include "address_map_set.h"

namespace orvik::regaccess {

int CAddressMapSet::MapIndex(int accessMode, int protocol) {
  // Mode 2 gives slot 1, mode 4 gives slot 2, and anything else gives slot 0; for example, mode 4
  // with protocol 3 gives index 11.
  int mode = accessMode == 2 ? 1 : accessMode == 4 ? 2 : 0;
  if (protocol < 0 || protocol > 5) protocol = 1;
  return protocol * 3 + mode;
}

CAddressMap& CAddressMapSet::GetMap(int accessMode, int protocol) {
  return maps_[MapIndex(accessMode, protocol)];
}

void CAddressMapSet::ResetIteration() {
  iterMap_ = 0;
  for (auto& m : maps_) m.ResetIteration();
}

CAddressCell* CAddressMapSet::NextCell(uint32_t* address, int* accessMode, int* protocol) {
  static const int kModes[3] = {1, 2, 4};
  for (; iterMap_ < kMaps; ++iterMap_) {
    if (CAddressCell* cell = maps_[iterMap_].NextCell(address)) {
      *accessMode = kModes[iterMap_ % 3];
      *protocol = iterMap_ / 3;
      return cell;
    }
  }
  return nullptr;
}

}  // namespace orvik::regaccess
