/*
 * Keeps per-offset masks of bits forced high or low and overlays them on stored words; arming a
 * bit at one level clears its other level.
 */
#include "stuck_cells.h"

namespace orvik::bench {

void StuckCells::Arm(size_t offset, uint32_t mask, bool value) {
  Stuck& s = cells_[offset];
  if (value) {
    s.ones |= mask;
    s.zeros &= ~mask;
  } else {
    s.zeros |= mask;
    s.ones &= ~mask;
  }
}

uint32_t StuckCells::Apply(size_t offset, uint32_t stored) const {
  const auto it = cells_.find(offset);
  if (it == cells_.end()) {
    return stored;
  }
  return (stored | it->second.ones) & ~it->second.zeros;
}

}  // namespace orvik::bench
