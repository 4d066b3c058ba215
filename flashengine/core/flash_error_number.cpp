// The string-table entry of each FlashErrorNumber.
#include "flash_error_number.h"

namespace orvik::flash {

namespace {

// Ranges of error numbers and the entry of the first number of each range.
struct MessageRange {
  std::int32_t first;
  std::int32_t last;
  unsigned firstId;
};

constexpr MessageRange kRanges[] = {
    {0, 20, 100},                  // 100 + number
    {22, 33, 122},                 // 100 + number (21 has none)
    {50, 62, 134},                 // number + 84
    {63, 67, 151},                 // number + 88
    {68, 68, 147}, {69, 71, 148},  // number + 79
    {72, 78, 156},                 // number + 84
    {79, 79, 165}, {81, 81, 163}, {82, 82, 164},
};

}  // namespace

unsigned ErrorMessageId(std::int32_t number) {
  for (const MessageRange& r : kRanges) {
    if (number >= r.first && number <= r.last) return r.firstId + static_cast<unsigned>(number - r.first);
  }
  return 0;
}

}  // namespace orvik::flash
