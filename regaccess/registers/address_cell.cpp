/*
 * Updates the packed cell byte; each accepted change also sets bit 7, which marks the cell as
 * used.
 */
#include "address_cell.h"

namespace orvik::regaccess {

int CAddressCell::MergeKind(int k) {
  k &= 0x07;
  int kind = GetKind();
  if (kind == kCellUnused || kind == kCellSingleByte) {
    bits_ = static_cast<uint8_t>((bits_ & ~0x07) | k | 0x80);
    return 1;
  }
  if (kind == k) return 1;
  // An offset block keeps its kind when a single byte lands on it, and the call still reports
  // acceptance.
  if (kind == kCellOffsetBlock && k == kCellSingleByte) return 1;
  return 0;
}

void CAddressCell::SetElementSize(int size) {
  if (size < 1 || size > 4 || size <= GetElementSize()) return;
  bits_ = static_cast<uint8_t>((bits_ & ~0x18) | ((size - 1) << 3) | 0x80);
}

}  // namespace orvik::regaccess
