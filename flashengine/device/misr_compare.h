#pragma once
#include "device_bus.h"
namespace orvik::flash {
// Compares the chip's MISR with the reference: 0, 11 (either not 16 bytes) or 12 (they
// differ); logs the equal line (detail) or the not-equal line (error).
std::int32_t CompareMisrs(const ByteSeq& chip, const ByteSeq& reference);
}  // namespace orvik::flash
