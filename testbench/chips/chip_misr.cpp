/*
 * Keeps the 128-bit signature register as two 64-bit halves. Clock shifts the register right by
 * one position, feeds the taps into the top bit and XORs in a line. Bytes serialises the register,
 * least significant byte first.
 */
#include "chip_misr.h"

namespace orvik::bench {
namespace {

uint64_t LittleEndian64(const uint8_t* p) {
  uint64_t v = 0;
  // Byte 7 enters first and is shifted furthest up, so p[0] ends in bits 0..7.
  for (int i = 7; i >= 0; --i) {
    v = (v << 8) | p[i];
  }
  return v;
}

}  // namespace

void ChipMisr::Clock(const uint8_t line[16]) {
  // All four taps, at old bits 0, 2, 27 and 29, lie in the low half.
  const uint64_t feedback = (low_ ^ (low_ >> 2) ^ (low_ >> 27) ^ (low_ >> 29)) & 1u;
  // Old bit 64 crosses from high_ into bit 63.
  const uint64_t shiftedLow = (low_ >> 1) | (high_ << 63);
  const uint64_t shiftedHigh = (high_ >> 1) | (feedback << 63);
  low_ = shiftedLow ^ LittleEndian64(line);
  high_ = shiftedHigh ^ LittleEndian64(line + 8);
}

std::array<uint8_t, 16> ChipMisr::Bytes() const {
  std::array<uint8_t, 16> out{};
  for (int j = 0; j < 8; ++j) {
    out[j] = static_cast<uint8_t>(low_ >> (8 * j));
    out[8 + j] = static_cast<uint8_t>(high_ >> (8 * j));
  }
  return out;
}

}  // namespace orvik::bench
