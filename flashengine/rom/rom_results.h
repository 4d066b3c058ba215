#pragma once
// Result numbers that only the ROM device family gives.
#include <cstdint>

namespace orvik::flash::rom_result {
constexpr std::int32_t kEnterIspFailed = 81;  // the ISP status after entering is not "in ISP"
constexpr std::int32_t kPulseWidth = 82;      // the pulse width read back differs
constexpr std::int32_t kLeaveIspFailed = 83;  // the ISP status after leaving still shows bits 7..5
}  // namespace orvik::flash::rom_result
