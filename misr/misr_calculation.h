#pragma once
// The MISR of a line range computed from page records: the portable heart of "Misr.dll".
//
// Rows are 16-byte lines.  The pages of the requested section supply the rows: with a first
// row that is a multiple of 16 (every section operation of the engine), the used pages fill
// the rows from the first row on, 16 per page, in the order they come; with any other first
// row each page fills the rows of its own line number.  Rows no page supplies are zero.  Each
// row from the first to the last then enters the register, which starts at zero.
//
// Every call works on its own zeroed data: no result depends on an earlier call.
#include <cstdint>
#include <vector>

#include "misr_page.h"
#include "misr_text.h"

namespace orvik::misr {

struct MisrRequest {
  std::int32_t rowWidth = 136;     // characters per row; must cover the register width
  std::int32_t rowIndexBits = 16;  // rows are numbered below 2^bits (at most 16 bits)
  std::int32_t firstRow = 0;
  std::int32_t lastRow = 0;
  std::int32_t misrWidth = 128;  // only width 128 is known
  std::int32_t highestRow = 0;   // rows above it are not kept: must not be below lastRow
  std::int32_t section = 0;      // `FlashSection` whose pages are used
};

enum class MisrStatus {
  kOk,
  kBadArguments,   // a request this calculator cannot honour (see CalculateMisr)
  kBadLineNumber,  // a used page's first-line text is no hex number
  kShortData,      // a used page's data text is too short for one of its 16 lines
  kBadData,        // a used page's data text holds a character that is no hex digit
};

struct MisrResult {
  MisrStatus status = MisrStatus::kBadArguments;
  MisrBytes bytes{};  // valid when status is kOk
};

// Refused with kBadArguments: a MISR width without taps (any but 128), a row width below
// the MISR width, row index bits outside 1..16, a negative row, a first, last or highest
// row at or above 2^row index bits, a last row above the highest row.
// A first row above the last feeds no row (the result is all zero).
MisrResult CalculateMisr(const MisrRequest& request, const std::vector<MisrPage>& pages);

}  // namespace orvik::misr
