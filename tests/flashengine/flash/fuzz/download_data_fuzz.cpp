// libFuzzer harness of the flash download data: the first byte picks the memory variant's
// section starts and a small memory (1..8 pages per section, so an input costs
// microseconds, not a rebuild of up to 1,024 pages of 256 bytes), the rest is a HEX text;
// its records (also those of a file that fails to read) are built into pages, padded and
// turned into page-write messages as a parse does, and the result is checked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "flash_download_data.h"
#include "flash_layout.h"
#include "hex_file.h"
#include "logger.h"

using namespace orvik;
using namespace orvik::flash;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool logging = (Logger::SetLevel(kLogLevelNormal), true);
  (void)logging;
  if (size < 1) return 0;
  const FlashLayout layout(1 + data[0] % 3, 1, 0xA5);
  SectionGeometries sections = SectionGeometriesOf(layout);
  for (int s = 0; s < kFlashSectionCount; ++s) sections[s].pageCount = 1 + ((data[0] >> 2) + s) % 8;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  RawRecordList records;
  HexFile::ReadStream(in, records);

  FlashDownloadData download;
  if (download.ConstructEmptyPages(sections) != 0) std::abort();
  int result = download.ConstructPages(
      records, sections[kFlashSectionProgram].firstLine, sections[kFlashSectionCharacter].firstLine,
      sections[kFlashSectionPacket26].firstLine, sections[kFlashSectionTest].firstLine);
  if (result == 0) result = download.AddEmptyPages(sections);
  if (result == 0) {
    download.SetParsed(true);
    download.PrepareQuickSend(0x01, 0x02, 0x03, 0x04);
  } else {
    download.ReleaseData();
  }
  for (int s = 0; s < kFlashSectionCount; ++s) {
    const int32_t pages = sections[s].pageCount;
    if (download.PageCount(kPageListErased, s) != pages) std::abort();
    if (result == 0) {
      // A successful build always fills every section exactly, with one message per page.
      if (!download.IsParsed() || download.PageCount(kPageListData, s) != pages) std::abort();
      if (download.PageCount(kPageListQuickSend, s) != pages) std::abort();
      for (const DataPage& page : *download.Pages(kPageListData, s)) {
        if (page.Bytes().size() != 256 || page.State() != s) std::abort();
      }
      for (const QuickSendMessage& message : *download.QuickSendMessages(s)) {
        if (message.size() != 3 + 256) std::abort();
      }
    } else if (download.IsParsed() || download.PageCount(kPageListData, s) != 0) {
      std::abort();
    }
  }
  return 0;
}
