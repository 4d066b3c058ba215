/*
 * Compares a chip MISR with its reference byte for byte and logs both values as spaced hex.
 */
#include <cstddef>
#include "misr_compare.h"

#include "logger.h"

namespace orvik::flash {

namespace {
std::string SpacedHex(const ByteSeq& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (std::uint8_t b : bytes) {
    // Each byte gives two uppercase digits and a space, so 0x3A becomes "3A " and 16 bytes give 48
    // characters.
    text += kDigits[b >> 4];
    text += kDigits[b & 0x0F];
    text += ' ';
  }
  return text;
}
}  // namespace

std::int32_t CompareMisrs(const ByteSeq& chip, const ByteSeq& reference) {
  std::int32_t result = 0;
  if (chip.size() != 16 || reference.size() != 16) {
    // The size check comes first, so two equal sequences that are not 16 bytes long still give 11.
    result = 11;
  } else if (chip != reference) {
    result = 12;
  }
  if (result == 0) {
    Logger::Log(LogDetail, "The Calculated MISR is equal to the MCM MISR: %s", SpacedHex(chip).c_str());
  } else {
    Logger::Log(LogError, "The Calculated MISR %s is not equal to the MCM MISR %s", SpacedHex(reference).c_str(),
                SpacedHex(chip).c_str());
  }
  return result;
}

}  // namespace orvik::flash
