#pragma once
// Numbers and words of the bench configuration: decimal or 0x-hexadecimal, case-insensitive words.

#include <cstdint>
#include <string>

namespace orvik::bench {

// Parses a whole text as an unsigned number ("165", "0xA5"); false on anything else,
// including overflow and an empty text.
bool ParseUnsigned(const std::string& text, uint64_t& value);
// Parses a probability ("1", "0.25", "1.0"): 0 <= p <= 1.
bool ParseProbability(const std::string& text, double& value);
std::string LowerCase(std::string text);
std::string Trim(const std::string& text);

}  // namespace orvik::bench
