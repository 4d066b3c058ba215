// libFuzzer harness of the flash download data: the first byte picks the memory variant,
// the rest is a HEX text; its records (also those of a file that fails to read) are built
// into pages, padded and turned into page-write messages, and the result is checked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "flash_download_data.h"
#include "flash_layout.h"
#include "hex_file.h"
#include "logger.h"

using namespace orvik::flash;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool logging = (Logger::SetLevel(LogLevelNormal), true);
  (void)logging;
  if (size < 1) return 0;
  const FlashLayout layout(1 + data[0] % 3, 1 + (data[0] >> 4) % 2, 0xA5);
  std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  RawRecordList records;
  HexFile::ReadStream(in, records);

  FlashDownloadData download;
  if (download.ConstructEmptyPages(SectionGeometriesOf(layout)) != 0) std::abort();
  const int result = BuildFlashDownloadData(download, records, layout);
  for (int s = 0; s < kFlashSectionCount; ++s) {
    const int32_t pages = layout.SectionPageCount(s);
    if (download.PageCount(PageListErased, s) != pages) std::abort();
    if (result == 0) {
      // A successful build always fills every section exactly, with one message per page.
      if (!download.IsParsed() || download.PageCount(PageListData, s) != pages) std::abort();
      if (download.PageCount(PageListQuickSend, s) != pages) std::abort();
      for (const DataPage& page : *download.Pages(PageListData, s)) {
        if (page.Bytes().size() != 256 || page.State() != s) std::abort();
      }
    } else if (download.IsParsed() || download.PageCount(PageListData, s) != 0) {
      std::abort();
    }
  }
  return 0;
}
