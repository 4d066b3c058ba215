/*
 * Holds the tap table and the two-word MISR state. The constructor turns tap positions into two
 * feedback masks. Step shifts the 128-bit state down one bit, puts the parity of the tapped bits
 * into bit 127 and XORs in the line. Bytes reads the state out with the most significant byte
 * first.
 */
#include "misr_register.h"

#include <bitset>

namespace orvik::misr {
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

MisrRegister::MisrRegister(const MisrTaps& taps) {
  for (std::int32_t position : taps.positions) {
    // A -1 slot, or any position outside the width, is skipped and adds no tap.
    if (position < 0 || position >= kWidth) continue;
    if (position < 64) {
      // Because the masks are built with XOR, a position listed twice cancels itself out.
      feedbackMask_ ^= std::uint64_t{1} << position;
    } else {
      feedbackMaskHigh_ ^= std::uint64_t{1} << (position - 64);
    }
  }
}

void MisrRegister::Step(const MisrLine& line) {
  std::uint64_t lineLow = 0;
  std::uint64_t lineHigh = 0;
  // Builds each half little-endian: byte 0 lands in bits 0..7 of lineLow, and byte 8 in bits 0..7
  // of lineHigh.
  for (int j = 7; j >= 0; --j) {
    lineLow = lineLow << 8 | line[j];
    lineHigh = lineHigh << 8 | line[j + 8];
  }
  // The parity of the tapped bits is taken from the state before the shift.
  const std::uint64_t feedback =
      (std::bitset<64>(low_ & feedbackMask_).count() + std::bitset<64>(high_ & feedbackMaskHigh_).count()) &
      1;
  // Bit 64 crosses the word boundary into bit 63.
  const std::uint64_t shiftedLow = low_ >> 1 | high_ << 63;
  const std::uint64_t shiftedHigh = high_ >> 1 | feedback << 63;
  low_ = shiftedLow ^ lineLow;
  high_ = shiftedHigh ^ lineHigh;
}

bool MisrRegister::Bit(int i) const {
  return ((i < 64 ? low_ >> i : high_ >> (i - 64)) & 1) != 0;
}

MisrBytes MisrRegister::Bytes() const {
  MisrBytes bytes{};
  for (int j = 0; j < 8; ++j) {
    bytes[15 - j] = static_cast<std::uint8_t>(low_ >> (8 * j));
    bytes[7 - j] = static_cast<std::uint8_t>(high_ >> (8 * j));
  }
  return bytes;
}

}  // namespace orvik::misr
