// `TranslateErrorCode`: engine statuses as the block's bus error numbers, one table per
// engine; statuses outside a table become the status plus 0x1000.
#include "driver_frame.h"

namespace {

struct Translation {
  uint16_t engineStatus;
  uint32_t busError;
};

constexpr Translation kSingleMaster[] = {
    {0, 0}, {1, 22}, {2, 20}, {3, 28}, {4, 28}, {5, 22}, {6, 14}, {7, 5}, {8, 3}, {9, 9}, {10, 3},
};

constexpr Translation kMultiMaster[] = {
    {0, 0},  {1, 13}, {2, 14},  {3, 15},  {4, 16},  {5, 17},     {6, 18},     {7, 19},
    {8, 20}, {9, 3},  {10, 22}, {14, 23}, {15, 24}, {0x100, 29}, {0x300, 28},
};

constexpr uint32_t kUntranslatedOffset = 0x1000;

template <unsigned N>
uint32_t Lookup(const Translation (&table)[N], uint16_t status) {
  for (const Translation& t : table) {
    if (t.engineStatus == status) return t.busError;
  }
  return status + kUntranslatedOffset;
}

}  // namespace

extern "C" uint32_t TranslateErrorCode(OrvikEngineKind engine, uint16_t engineStatus) {
  return engine == kEngineMultiMaster ? Lookup(kMultiMaster, engineStatus)
                                      : Lookup(kSingleMaster, engineStatus);
}
