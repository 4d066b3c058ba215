#pragma once
// The texts of the dialog's bit-rate and slave-address boxes: what a typed character may
// be, how a device's settings are shown and how the texts are read back when they are
// applied.

#include <cstdint>
#include <optional>
#include <string>

namespace orvik::busprops {

// Key filters of the two text boxes.  Control characters (below 32) always pass.
bool BitrateKeyPasses(int character);       // "0" to "9"
bool SlaveAddressKeyPasses(int character);  // "0" to "9", "A" to "F", "a" to "f"

// The bit rate in bit/s shown in kbit/s: integer division by 1000, decimal.
std::string BitrateText(std::uint32_t bitsPerSecond);

// The text of the bit-rate box as bit/s: a decimal number (digits with an optional
// fraction, blanks around it allowed) times 1000, rounded to the nearest integer with
// halves to even.  Nothing for an empty text, a text that is not a number or a value that
// does not fit 32 bits.
std::optional<std::uint32_t> BitrateFromText(const std::string& text);

// Address factor: 1 shows and takes 7-bit addresses, 2 the 8-bit form.
constexpr int kSevenBitFactor = 1;
constexpr int kEightBitFactor = 2;

// The 7-bit device address shown as `address` times `factor` in upper-case hexadecimal
// without leading zeros.
std::string SlaveAddressText(std::uint16_t address, int factor);

// The text of the slave-address box as a 7-bit device address: blanks trimmed, read as
// hexadecimal and integer-divided by `factor`; an empty text keeps `kept`.  Nothing for a
// text that is not hexadecimal or does not fit 16 bits.
std::optional<std::uint16_t> SlaveAddressFromText(const std::string& text, int factor, std::uint16_t kept);

}  // namespace orvik::busprops
