#pragma once
// Feedback taps of the MISR by register width: four positions per width, -1 where a
// position has no tap.  The chips of the flash family use width 128 only; the table holds
// the widths this calculator can honour, and a width it does not list is refused.
#include <array>
#include <cstdint>

struct MisrTaps {
  std::int32_t width;
  std::array<std::int32_t, 4> positions;  // state bits XORed into the top bit; -1: no tap
};

// The taps for `width`, or nullptr when the calculator does not know that width.
const MisrTaps* FindMisrTaps(std::int32_t width);
