// Any text as a HEX file of the ROM family: reading, page building, padding and write
// messages must never read outside their data, and a successful parse must give the
// sections their exact page and message counts.  The first byte picks a small memory
// (1..16 pages per section, the chip's own section starts), so an input costs microseconds
// rather than a rebuild of the chip's 11,520 pages.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "hex_file.h"
#include "rom_download_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvik::flash;
  if (size < 1) return 0;
  const RomPageCounts pageCounts = {1 + (data[0] & 0x0F), 1 + (data[0] >> 4), 1 + ((data[0] * 7) & 0x0F)};
  std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  RawRecordList records;
  if (HexFile::ReadStream(in, records) != 0) return 0;
  RomDownloadData download;
  int result = download.ConstructPages(records);
  if (result == 0) result = download.AddEmptyPages(pageCounts);
  if (result != 0) return 0;
  download.SetParsed(true);
  download.PrepareQuickSend(0x88, 0x98, 0x90);
  for (std::int32_t section = 0; section < kRomSectionCount; ++section) {
    // One message per cell of a group's first 16 cells: 16 per full group of 16 pages.
    const std::int32_t pages = download.PageCount(kPageListData, section);
    std::int32_t messages = 0;
    for (std::int32_t group = 0; group < pages; group += kRomPagesPerGroup) {
      const std::int32_t groupPages = std::min(kRomPagesPerGroup, pages - group);
      messages += std::min(kRomCellStride, groupPages * kRomSections[section].pageCells);
    }
    if (pages != pageCounts[section] || download.PageCount(kPageListQuickSend, section) != messages) {
      std::abort();
    }
  }
  return 0;
}
