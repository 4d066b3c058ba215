#pragma once
// CAddressCell: what kind of memory block one bus address belongs to.  One byte: bits 0..2
// the cell kind, bits 3..4 the element size minus 1, bit 7 used.
#include <cstdint>

namespace orvik::regaccess {

enum CellKind : int {
  kCellUnused = 0,
  kCellSingleByte = 1,   // one byte of single-byte registers; runs form one block
  kCellOffsetBlock = 2,  // registers at byte offsets from this address
  kCellWordLittle = 3,   // multi-byte word, little endian
  kCellWordBig = 4,      // multi-byte word, big endian
  kCellArrayLittle = 5,  // array of elements, little endian
  kCellArrayBig = 6,     // array of elements, big endian
  kCellCommand = 7,      // command register without data
};

class CAddressCell {
 public:
  // Enters kind k (1..7) by the merge rule; 1 accepted, 0 conflict (the first kind stands).
  int MergeKind(int k);
  int GetKind() const { return bits_ & 0x07; }
  // Takes sizes 1..4, and only when larger than the present size.
  void SetElementSize(int size);
  int GetElementSize() const { return ((bits_ >> 3) & 0x03) + 1; }
  bool IsUsed() const { return bits_ != 0; }
  uint8_t Bits() const { return bits_; }

 private:
  uint8_t bits_ = 0;
};

}  // namespace orvik::regaccess
