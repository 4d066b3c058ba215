#pragma once
// Input rules of the device page's text fields: the cycles and retries fields, the delay
// boxes, the hex fields (key filter, zero padding, conversion to a number).
#include <optional>
#include <string>

namespace orvik::frontend {

// Text without leading and trailing blanks (and tabs).
std::string Trim(const std::string& text);

// True for a text the front end counts as a number: optional sign, digits, at most one
// decimal point, surrounding blanks allowed.
bool IsNumericText(const std::string& text);

// The cycles / retries field after a change: trimmed; empty, not numeric or negative
// gives "1"; above 10 gives "10"; 0 to 10 stays (as its integer text).
std::string CountFieldText(const std::string& text);

// A delay box text that may reach the engine: numeric, 0 or more and below 10000.
bool IsValidDelayText(const std::string& text);

// Key filter of the hex fields: codes below 33 pass, "0"-"9" and "A"-"F" pass, "a"-"f"
// become capitals, every other key becomes 0 (dropped).
int FilterHexKey(int keyCode);

// The trimmed text with "0" added on the left up to width characters.
std::string PadLeftZeros(const std::string& text, int width);

// Decimal text of a number written in base 2..36; empty text for another base; nullopt
// for an empty text (the caller's error).
std::optional<std::string> ConvertBaseNToDec(const std::string& text, int base);

}  // namespace orvik::frontend
