/*
 * Builds display texts from numbers using integer division, rounding and trimming of zeros.
 */
#include "display_texts.h"

#include <cmath>
#include <cstdio>

namespace orvik::frontend {

std::string BitRateText(uint32_t bitsPerSecond) {
  // Integer division drops the remainder, so 9600 bit/s shows "9 kbits/s ".
  return std::to_string(bitsPerSecond / 1000) + " kbits/s ";
}

std::string ElapsedTimeText(int64_t milliseconds) {
  // Rounds to hundredths of a second: 1234 ms becomes 123.4, rounds to 123, and shows 1.23.
  const double seconds = std::round(static_cast<double>(milliseconds) / 10.0) / 100.0;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", seconds);
  std::string text(buffer);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text + " sec.";
}

std::string DefaultExtension(const std::string& filter) {
  const auto bar = filter.find('|');
  // "KESTO Files (*.hex)|*.hex" gives "*.hex".
  if (bar != std::string::npos) return filter.substr(bar + 1, 5);
  return filter.size() <= 5 ? filter : filter.substr(filter.size() - 5);
}

std::string UnknownErrorText(long number) {
  return "An unknown error has occurred! Error no: " + std::to_string(number);
}

}  // namespace orvik::frontend
