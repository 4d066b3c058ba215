#pragma once
// A NOR memory array: erasing sets every bit of a range, programming can only clear bits.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "stuck_cells.h"

namespace orvik::bench {

class NorArray {
 public:
  explicit NorArray(size_t bytes) : cells_(bytes, 0xFF) {}

  size_t Size() const { return cells_.size(); }
  // Sets [offset, offset + length) to 0xFF (stuck bits keep their level).
  void Erase(size_t offset, size_t length);
  // Programs bytes: every cell becomes old AND new.
  void Program(size_t offset, const uint8_t* data, size_t length);
  // Stores bytes as given (bench preload; stuck bits still apply).
  void Store(size_t offset, const uint8_t* data, size_t length);
  uint8_t At(size_t offset) const { return cells_[offset]; }
  const uint8_t* Data() const { return cells_.data(); }
  bool ArmStuck(size_t offset, uint8_t mask, bool value);
  // Back to as made: every cell erased, no stuck bits (the storage is kept).
  void RestoreAsMade();

 private:
  void Settle(size_t offset) { cells_[offset] = static_cast<uint8_t>(stuck_.Apply(offset, cells_[offset])); }
  // Settles the stuck cells of [begin, end) only: the others hold what was stored.
  void SettleRange(size_t begin, size_t end);
  // The end of [offset, offset + length) cut to the array (offset itself when outside).
  size_t EndWithin(size_t offset, size_t length) const;

  std::vector<uint8_t> cells_;
  StuckCells stuck_;
};

}  // namespace orvik::bench
