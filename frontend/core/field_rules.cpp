/*
 * Text rules for the front end's input fields: blank trimming, a numeric-text test that the count,
 * delay and settings checks build on, clamping of a count field, a hex key filter, zero padding
 * and base-N to decimal conversion. Trim strips only spaces and tabs, so every check sees a text
 * without them at either end.
 */
#include "field_rules.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace orvik::frontend {

namespace {
constexpr char kDigitSet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kMaxCount = 10;
constexpr double kDelayLimit = 10000;
}  // namespace

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool IsNumericText(const std::string& text) {
  const std::string t = Trim(text);
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  bool digits = false, point = false;
  for (; i < t.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(t[i]))) {
      digits = true;
    } else if (t[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // A sign or a point with no digit fails, so "+", "." and "" all give false.
  return digits;
}

std::string CountFieldText(const std::string& text) {
  const std::string t = Trim(text);
  if (!IsNumericText(t)) return "1";
  const double value = std::strtod(t.c_str(), nullptr);
  if (value < 0) return "1";
  if (value > kMaxCount) return "10";
  // lround rounds halves away from zero, so "2.5" gives "3", while "0" and "0.4" give "0".
  return std::to_string(static_cast<int>(std::lround(value)));
}

bool IsValidDelayText(const std::string& text) {
  if (!IsNumericText(text)) return false;
  const double value = std::strtod(Trim(text).c_str(), nullptr);
  return value >= 0 && value < kDelayLimit;
}

int FilterHexKey(int keyCode) {
  if (keyCode < 33) return keyCode;
  if ((keyCode >= '0' && keyCode <= '9') || (keyCode >= 'A' && keyCode <= 'F')) return keyCode;
  // In ASCII, lower-case a to f lie 32 above their capitals.
  if (keyCode >= 'a' && keyCode <= 'f') return keyCode - 32;
  return 0;
}

std::string PadLeftZeros(const std::string& text, int width) {
  std::string t = Trim(text);
  // A text that already reaches width is returned trimmed and is never cut.
  if (static_cast<int>(t.size()) >= width) return t;
  return std::string(static_cast<size_t>(width) - t.size(), '0') + t;
}

std::optional<std::string> ConvertBaseNToDec(const std::string& text, int base) {
  if (base < 2 || base > 36) return std::string();
  std::string t = Trim(text);
  if (t.empty()) return std::nullopt;
  double sum = 0;
  double weight = 1;
  for (auto it = t.rbegin(); it != t.rend(); ++it) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(*it)));
    const char* at = std::char_traits<char>::find(kDigitSet, sizeof kDigitSet - 1, c);
    // The rightmost character has weight 1, and each character to its left multiplies the weight
    // by base: "1F" in base 16 gives 15 + 1*16 = 31. A character outside the set counts as 0.
    const int value = at ? static_cast<int>(at - kDigitSet) : 0;
    sum += value * weight;
    weight *= base;
  }
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15g", sum);
  return std::string(buffer);
}

}  // namespace orvik::frontend
