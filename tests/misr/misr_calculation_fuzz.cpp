// Any request over any page texts: the calculation never reads outside its inputs, and
// whenever it succeeds it agrees with the character-by-character register.
//   bytes 0-1 first row, 2 range length, 3 section, then pages as lines
//   "<line number>:<section digit>:<data>" separated by '\n'.
// The work per input is bounded so that the slow reference stays cheap: first rows below
// kFirstRowLimit, ranges of at most kLongestRange rows, at most kMostPages pages, data texts
// cut to kLongestData characters (one page's lines need 512).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "misr_calculation.h"
#include "misr_reference.h"

using orvik::FormatMisrText;
using orvik::misr::CalculateMisr;
using orvik::misr::MisrPage;
using orvik::misr::MisrRequest;
using orvik::misr::MisrResult;
using orvik::misr::MisrStatus;

namespace {

constexpr int kFirstRowLimit = 64;
constexpr int kLongestRange = 64;  // four pages
constexpr std::size_t kMostPages = 6;
constexpr std::size_t kLongestData = 520;
constexpr std::size_t kFullPageData = 512;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  MisrRequest request;
  request.firstRow = (data[0] << 8 | data[1]) % kFirstRowLimit;
  request.lastRow = request.firstRow + data[2] % (kLongestRange + 16) - 16;
  request.highestRow = request.lastRow < 0 ? 0 : request.lastRow;
  request.section = data[3] % 4;
  if (request.lastRow < 0) request.lastRow = 0;

  std::vector<MisrPage> pages;
  std::vector<misr_reference::Page> referencePages;
  pages.reserve(kMostPages);
  referencePages.reserve(kMostPages);
  const std::string_view text(reinterpret_cast<const char*>(data) + 4, size - 4);
  std::size_t begin = 0;
  while (begin <= text.size() && pages.size() < kMostPages) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(begin, end - begin);
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
      MisrPage page;
      page.firstLine = std::string(line.substr(0, colon));
      page.section = colon + 1 < line.size() ? (line[colon + 1] - '0') : -1;
      const std::string_view given = colon + 3 <= line.size() ? line.substr(colon + 3, kLongestData) : "";
      // short data texts are padded by repetition so that whole pages occur
      if (!given.empty() && given.size() < kFullPageData && line.size() % 3 == 0) {
        page.data.reserve(kFullPageData);
        while (page.data.size() < kFullPageData)
          page.data += given.substr(0, kFullPageData - page.data.size());
      } else {
        page.data = std::string(given);
      }
      referencePages.push_back(misr_reference::Page{page.data, page.firstLine, page.section});
      pages.push_back(std::move(page));
    }
    begin = end + 1;
  }

  const MisrResult result = CalculateMisr(request, pages);
  if (result.status == MisrStatus::kOk) {
    const std::string expected =
        misr_reference::Calculate(request.rowWidth, request.firstRow, request.lastRow, request.highestRow,
                                  request.section, referencePages);
    if (FormatMisrText(result.bytes) != expected) std::abort();
  }
  return 0;
}
