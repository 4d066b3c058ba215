#pragma once
// Comparison of the chip's MISR with its reference, and the spaced-hex text of a MISR for
// log lines and CRC files ("%02X " per byte).
#include <cstdint>
#include <string>
#include <vector>

namespace orvik::flash {

// 0 when both are the same 16 bytes; 11 when either is not 16 bytes long; 12 when they
// differ.  Logs the equal line (detail) or the not-equal line (error).
int CompareMisrs(const std::vector<uint8_t>& chip, const std::vector<uint8_t>& reference);

// "%02X " for every byte, the last one included.
std::string SpacedHex(const std::vector<uint8_t>& bytes);

}  // namespace orvik::flash
