#pragma once
// Where the message text of each FlashErrorNumber lies in the engine's string table
// (entries 100..165, no entry 121).  Numbers without an entry get the fallback text
// "Function GetErrorMessage is not implemented for error number %i.".

#include <cstdint>

namespace orvik::flash {

constexpr unsigned kFirstErrorMessageId = 100;
constexpr unsigned kLastErrorMessageId = 165;
constexpr const char* kErrorMessageFallback =
    "Function GetErrorMessage is not implemented for error number %i.";

// The string-table entry of `number`, or 0 when it has none.
unsigned ErrorMessageId(std::int32_t number);

}  // namespace orvik::flash
