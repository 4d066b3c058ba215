#pragma once
// Cells whose bits keep one level whatever is stored: a physical defect of a memory.

#include <cstddef>
#include <cstdint>
#include <map>

namespace orvik::bench {

class StuckCells {
 public:
  // Bits of `mask` at `offset` keep `value` from now on (added to earlier stuck bits).
  void Arm(size_t offset, uint32_t mask, bool value);
  // The level a cell really holds when `stored` is put into it.
  uint32_t Apply(size_t offset, uint32_t stored) const;
  bool Empty() const { return cells_.empty(); }
  // Calls visit(offset) for each cell in [begin, end) that has stuck bits, in address order.
  template <class Visit>
  void ForEachIn(size_t begin, size_t end, Visit visit) const {
    for (auto it = cells_.lower_bound(begin); it != cells_.end() && it->first < end; ++it) {
      visit(it->first);
    }
  }

 private:
  struct Stuck {
    uint32_t ones = 0;   // bits stuck at 1
    uint32_t zeros = 0;  // bits stuck at 0
  };
  std::map<size_t, Stuck> cells_;
};

}  // namespace orvik::bench
