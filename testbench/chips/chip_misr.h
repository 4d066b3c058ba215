#pragma once
// The flash chip's own 128-bit multiple-input signature register.
// Each step takes one 16-byte line: byte b's bit k enters register position 8b + k.
// New state: position i (< 127) = line bit i XOR old bit i + 1;
//            position 127 = line bit 127 XOR old bits 0, 2, 27 and 29 (the feedback taps).

#include <array>
#include <cstdint>

namespace orvik::bench {

class ChipMisr {
 public:
  void Reset() { low_ = high_ = 0; }
  void Clock(const uint8_t line[16]);
  // Byte j holds register bits 8j .. 8j + 7 (bit 8j as its bit 0); the chip sends byte 0 first.
  std::array<uint8_t, 16> Bytes() const;

 private:
  uint64_t low_ = 0;   // register bits 0..63
  uint64_t high_ = 0;  // register bits 64..127
};

}  // namespace orvik::bench
