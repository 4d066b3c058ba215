#pragma once
// The one hex-digit decoder of the tree: '0'..'9', 'A'..'F' and 'a'..'f' give 0..15,
// any other character -1.

namespace orvik {

constexpr int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace orvik
