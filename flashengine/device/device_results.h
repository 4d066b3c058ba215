#pragma once
// Result numbers that the flash device operations give beside those of the engine core.

#include <cstdint>

namespace orvik::flash::device_result {
constexpr std::int32_t kBusWrite = 17;             // a message was not written completely
constexpr std::int32_t kBusRead = 18;              // nothing was read
constexpr std::int32_t kEraseFailed = 50;          // EraseFlash: some section failed
constexpr std::int32_t kVerifyErasedFailed = 55;   // VerifyErasedFlash: some section failed
constexpr std::int32_t kVerifyNotPossible = 56;    // written-state check without parsed data
constexpr std::int32_t kNoParsedData = 58;         // write without parsed data
constexpr std::int32_t kVerifyWrittenFailed = 60;  // VerifyWrittenFlash: some section failed
constexpr std::int32_t kMisrLength = 61;           // the chip answered, but not with 16 bytes
constexpr std::int32_t kNotExecuted = 76;          // a section that was not handled
constexpr std::int32_t kMisrsNotEqual = 12;
}  // namespace orvik::flash::device_result
