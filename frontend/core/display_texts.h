#pragma once
// Texts the window builds from numbers: the bit-rate panel, the elapsed time, the default
// extension of an open-dialog filter, the error-text fallback.
#include <cstdint>
#include <string>

namespace orvik::frontend {

// "100 kbits/s " for 100000 bit/s (whole kbit/s, one trailing blank).
std::string BitRateText(uint32_t bitsPerSecond);

// "0.25 sec." for 250 ms: seconds rounded to two decimals, no trailing zeros.
std::string ElapsedTimeText(int64_t milliseconds);

// The open dialog's default extension: the five characters after the first "|", or the
// last five characters of a filter without one.
std::string DefaultExtension(const std::string& filter);

// "An unknown error has occurred! Error no: " + number.
std::string UnknownErrorText(long number);

}  // namespace orvik::frontend
