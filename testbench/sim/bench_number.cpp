/*
 * Small text helpers for the bench configuration. They parse unsigned numbers in decimal or
 * 0x-prefixed hex with an overflow check, and probabilities from 0 to 1. They also lowercase and
 * trim ASCII text.
 */
#include "bench_number.h"

#include <cctype>

namespace orvik::bench {

bool ParseUnsigned(const std::string& text, uint64_t& value) {
  unsigned base = 10;
  size_t i = 0;
  // A bare "0x" has size 2, so it is parsed as decimal and fails at 'x'.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    i = 2;
  }
  if (i >= text.size()) {
    return false;
  }
  uint64_t v = 0;
  for (; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return false;
    }
    // This test is exact: v * base + digit fits in 64 bits only if v is at most (max - digit) /
    // base. 18446744073709551615 is accepted, and one more is rejected.
    if (v > (UINT64_MAX - digit) / base) {
      return false;
    }
    v = v * base + digit;
  }
  // On any failure `value` is left unchanged.
  value = v;
  return true;
}

bool ParseProbability(const std::string& text, double& value) {
  // Digits, at most one point; no exponent, no sign.
  if (text.empty()) {
    return false;
  }
  double whole = 0;
  double scale = 0;
  bool point = false;
  bool digits = false;
  for (char ch : text) {
    // A second point fails as a non-digit. ".5" is accepted, while "." alone fails for lack of
    // digits.
    if (ch == '.' && !point) {
      point = true;
      scale = 1;
      continue;
    }
    if (ch < '0' || ch > '9') {
      return false;
    }
    digits = true;
    if (point) {
      scale /= 10;
      whole += (ch - '0') * scale;
    } else {
      whole = whole * 10 + (ch - '0');
      // The integer part is rejected early, as in "2" or "10". "1.5" passes this test and fails at
      // the final check.
      if (whole > 1) {
        return false;
      }
    }
  }
  if (!digits || whole > 1) {
    return false;
  }
  value = whole;
  return true;
}

std::string LowerCase(std::string text) {
  for (char& c : text) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
}

std::string Trim(const std::string& text) {
  size_t b = 0;
  size_t e = text.size();
  // The cast to unsigned char keeps isspace defined for negative char values.
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) {
    ++b;
  }
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) {
    --e;
  }
  return text.substr(b, e - b);
}

}  // namespace orvik::bench
