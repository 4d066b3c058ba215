/*
 * Checks the request, then copies rows first..last from the pages of the requested section into a
 * zero-filled vector and feeds each row, in order, to a fresh MisrRegister whose bytes become the
 * result. If a used page's line number or data cannot be decoded, the call returns at once with
 * only the status set, so the bytes stay zero.
 */
#include "misr_calculation.h"

#include "misr_register.h"

namespace orvik::misr {
namespace {

bool RequestIsHonourable(const MisrRequest& r) {
  // Only width 128 passes, since it must equal the register width and have a tap entry; this is
  // what lets the later dereference of FindMisrTaps rely on a non-null pointer.
  if (r.misrWidth != MisrRegister::kWidth || FindMisrTaps(r.misrWidth) == nullptr) return false;
  if (r.rowWidth < r.misrWidth) return false;
  if (r.rowIndexBits < 1 || r.rowIndexBits > 16) return false;
  // With rowIndexBits 4 the limit is 16, so only rows 0..15 pass.
  const std::int64_t rowLimit = std::int64_t{1} << r.rowIndexBits;
  for (std::int32_t row : {r.firstRow, r.lastRow, r.highestRow}) {
    if (row < 0 || row >= rowLimit) return false;
  }
  return r.lastRow <= r.highestRow;
}

MisrStatus ToMisrStatus(MisrLineStatus status) {
  return status == MisrLineStatus::kShort ? MisrStatus::kShortData : MisrStatus::kBadData;
}

}  // namespace

MisrResult CalculateMisr(const MisrRequest& request, const std::vector<MisrPage>& pages) {
  MisrResult result;
  if (!RequestIsHonourable(request)) return result;

  const std::int64_t first = request.firstRow;
  const std::int64_t last = request.lastRow;
  // The rows that enter the register, first..last, all zero until a page supplies them.
  std::vector<MisrLine> rows(first <= last ? static_cast<std::size_t>(last - first + 1) : 0, MisrLine{});

  // Aligned mode places pages by the order they arrive, starting at the first row; unaligned mode
  // places each page at its own line number. For example, with first 32 the counter starts at 2,
  // so the first used page fills rows 32..47.
  const bool aligned = first % 16 == 0;
  std::int64_t pageCounter = first / 16;
  for (const MisrPage& page : pages) {
    if (page.section != request.section) continue;
    const std::optional<std::uint32_t> line = ParseMisrLineNumber(page.firstLine);
    if (!line) {
      result.status = MisrStatus::kBadLineNumber;
      return result;
    }
    const std::int64_t pageLine = *line;
    // Pages are taken as coming in rising line order: the first page that starts beyond last + 1
    // ends the scan.
    if (pageLine > last + 1) break;
    if (aligned ? pageLine < first : pageLine + 15 < first) continue;

    const std::int64_t base = aligned ? 16 * pageCounter : pageLine;
    for (int k = 0; k < 16; ++k) {
      MisrLine bytes{};
      // All 16 lines of a used page are decoded, including lines outside the range, so one bad
      // line anywhere fails the whole call.
      const MisrLineStatus status = DecodeMisrLine(page.data, k, bytes);
      if (status != MisrLineStatus::kOk) {
        result.status = ToMisrStatus(status);
        return result;
      }
      const std::int64_t row = base + k;
      if (row >= first && row <= last) rows[static_cast<std::size_t>(row - first)] = bytes;
    }
    ++pageCounter;
  }

  MisrRegister misr(*FindMisrTaps(request.misrWidth));
  // A first row above the last leaves the vector empty, and the register keeps its zero state.
  for (const MisrLine& row : rows) misr.Step(row);
  result.status = MisrStatus::kOk;
  result.bytes = misr.Bytes();
  return result;
}

}  // namespace orvik::misr
