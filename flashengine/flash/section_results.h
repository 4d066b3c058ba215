#pragma once
// Per-section results and MISR texts of the flash device family, and their joined forms
// CombinedResults ("0@@@0@@@0@@@76") and CombinedMisrs, always in FlashSection order
// Program, Packet26, Character, Test.

#include <array>
#include <cstdint>
#include <string>

#include "flash_error_number.h"

namespace orvik::flash {

struct SectionResults {
  std::array<std::int32_t, 4> code{flash_error::kNotExecuted, flash_error::kNotExecuted,
                                   flash_error::kNotExecuted, flash_error::kNotExecuted};
  std::array<std::string, 4> misr{};  // MisrText of the chip, empty when not read

  // "%i@@@%i@@@%i@@@%i"
  std::string CombinedResults() const;
  // The four MISR texts joined by "@@@" (an empty text for a section without MISR).
  std::string CombinedMisrs() const;
  // First non-zero code in the given section order; Test counts only when not 76.
  std::int32_t FirstFailure(const std::array<int, 4>& order) const;
  // True when any section failed (Test: non-zero and not 76).
  bool AnyFailed() const;
};

}  // namespace orvik::flash
