#pragma once
// The 128-bit multiple-input signature register of the flash family's chips, bit-packed.
//
// State bit i is s[i].  One step with the line d (16 bytes in address order; bit b of byte
// j is d[8j + b]) makes
//     s'[i]   = d[i] ^ s[i + 1]                          for i = 0 .. 126
//     s'[127] = d[127] ^ s[t0] ^ s[t1] ^ s[t2] ^ s[t3]   (taps of the width-128 entry)
// so the state shifts one place towards bit 0, the feedback enters at the top and the line
// is XORed over the whole register.
#include <array>
#include <cstdint>

#include "misr_text.h"

namespace orvik::misr {

// Feedback taps of the MISR by register width: four positions per width, -1 where a
// position has no tap.  The chips of the flash family use width 128 only; the table holds
// the widths this calculator can honour, and a width it does not list is refused.
struct MisrTaps {
  std::int32_t width;
  std::array<std::int32_t, 4> positions;  // state bits XORed into the top bit; -1: no tap
};

// The taps for `width`, or nullptr when the calculator does not know that width.
const MisrTaps* FindMisrTaps(std::int32_t width);

using MisrLine = std::array<std::uint8_t, 16>;  // one 16-byte line, lowest address first

class MisrRegister {
 public:
  static constexpr std::int32_t kWidth = 128;

  // `taps` must be the entry of width 128.
  explicit MisrRegister(const MisrTaps& taps);

  void Step(const MisrLine& line);
  bool Bit(int i) const;
  // The state as `MisrBytes`: byte 0 holds bits 120..127, byte 15 bits 0..7.
  MisrBytes Bytes() const;

 private:
  std::uint64_t low_ = 0;               // bits 0..63
  std::uint64_t high_ = 0;              // bits 64..127
  std::uint64_t feedbackMask_ = 0;      // the taps, all below bit 64
  std::uint64_t feedbackMaskHigh_ = 0;  // taps at 64 and above
};

}  // namespace orvik::misr
