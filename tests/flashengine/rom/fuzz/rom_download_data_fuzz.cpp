// Any text as a HEX file of the ROM family: reading, page building, padding and write
// messages must never read outside their data, and a successful parse must give the
// sections their exact page and message counts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "hex_file.h"
#include "rom_download_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvik::flash;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  RawRecordList records;
  if (HexFile::ReadStream(in, records) != 0) return 0;
  RomLayout layout;
  layout.SetMemoryVariant(kRomMemoryVariant);
  layout.SetDelayVariant(kRomDelayVariant);
  RomDownloadData download;
  int result = download.ConstructPages(records);
  if (result == 0) result = download.AddEmptyPages(layout);
  if (result != 0) return 0;
  download.SetParsed(true);
  download.PrepareQuickSend(0x88, 0x98, 0x90);
  for (std::int32_t section = 0; section < kRomSectionCount; ++section) {
    const std::int32_t pages = download.PageCount(PageListData, section);
    if (pages != layout.SectionPageCount(section) ||
        download.PageCount(PageListQuickSend, section) != pages) {
      std::abort();
    }
  }
  return 0;
}
