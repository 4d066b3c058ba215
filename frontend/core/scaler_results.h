#pragma once
// What the scaler page makes of the external-flash library's answers: the texts of its
// result codes, which codes mean a bus failure, and the progress percentage of a flash
// address.
#include <cstdint>

namespace orvik::frontend {

// The text shown for a result code of the external-flash library ("" for 120, "Unknown
// error." for a code it does not know).
const char* ScalerErrorText(int code);

// True for the codes of a failed communication (101 to 112).
bool IsScalerCommError(int code);

// The progress bar's value for the flash address reached: -1 (leave the bar) when the
// highest image address is 0 or less, 100 beyond it, else the share in percent rounded to
// the nearest integer with halves to even.
int ScalerProgressPercent(int32_t position, int32_t highestAddress);

}  // namespace orvik::frontend
