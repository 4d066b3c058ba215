/*
 * Keeps its own copy of the width-to-taps table outside the orvik::misr namespace, with the same
 * linear lookup by width.
 */
#include "misr_taps.h"

namespace {

constexpr MisrTaps kMisrTaps[] = {
    // width  taps t0..t3
    {128, {0, 2, 27, 29}},
};

}  // namespace

const MisrTaps* FindMisrTaps(std::int32_t width) {
  for (const MisrTaps& taps : kMisrTaps) {
    if (taps.width == width) return &taps;
  }
  return nullptr;
}
