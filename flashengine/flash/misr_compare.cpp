/*
 * Compares a chip MISR with its reference byte for byte and logs the outcome, with a spaced-hex
 * helper for the log text.
 */
#include "misr_compare.h"

#include "flash_error_number.h"
#include "flash_util.h"
#include "logger.h"
#include "misr_text.h"

namespace orvik::flash {

std::string SpacedHex(const std::vector<uint8_t>& bytes) {
  return FlashUtil::BytesToSpacedHex(bytes);
}

int CompareMisrs(const std::vector<uint8_t>& chip, const std::vector<uint8_t>& reference) {
  int result = flash_error::kNone;
  // Length is tested first, so two equal vectors that are not kMisrByteCount long still fail as
  // kMisrLengthDiffers.
  if (chip.size() != kMisrByteCount || reference.size() != kMisrByteCount) {
    result = flash_error::kMisrLengthDiffers;
  } else if (chip != reference) {
    result = flash_error::kMisrsNotEqual;
  }
  if (result == flash_error::kNone) {
    Logger::Log(kLogDetail, "The Calculated MISR is equal to the MCM MISR: %s", SpacedHex(chip).c_str());
  } else {
    Logger::Log(kLogError, "The Calculated MISR %s is not equal to the MCM MISR %s",
                SpacedHex(reference).c_str(), SpacedHex(chip).c_str());
  }
  return result;
}

}  // namespace orvik::flash
