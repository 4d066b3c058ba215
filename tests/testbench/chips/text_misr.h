#pragma once
// The signature register worked out the slow, literal way (rows and state as texts of
// '0' and '1'), as an independent yardstick for the chip model's bit-packed register.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace orvik::bench::test {

// MISR of consecutive 16-byte lines; result byte j = state bits 8j..8j+7 (bit 8j as bit 0).
inline std::array<uint8_t, 16> TextMisr(const std::vector<uint8_t>& lines) {
  const int width = 128;
  const int taps[4] = {0, 2, 27, 29};
  std::string state(width, '0');
  for (size_t line = 0; line + 16 <= lines.size(); line += 16) {
    std::string row;
    for (int b = 0; b < 16; ++b) {
      for (int k = 0; k < 8; ++k) {
        row += ((lines[line + b] >> k) & 1) ? '1' : '0';
      }
    }
    std::string next(width, '0');
    for (int i = 0; i < width - 1; ++i) {
      next[i] = row[i] == state[i + 1] ? '0' : '1';
    }
    int fb = row[width - 1] - '0';
    for (int t : taps) {
      fb ^= state[t] - '0';
    }
    next[width - 1] = static_cast<char>('0' + fb);
    state = next;
  }
  std::array<uint8_t, 16> out{};
  for (int j = 0; j < 16; ++j) {
    for (int i = 0; i < 8; ++i) {
      if (state[8 * j + i] == '1') {
        out[j] |= static_cast<uint8_t>(1u << i);
      }
    }
  }
  return out;
}

}  // namespace orvik::bench::test
