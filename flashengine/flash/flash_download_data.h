#pragma once
// Everything the flash device family sends to the chip or compares with it, cut into
// 256-byte pages per section: erased-state pages (for the erased reference MISRs), the data
// pages from the HEX file (for the written reference MISRs) and the ready-made page-write
// messages.  Rebuilt at every parse of the HEX file.
#include <array>
#include <cstdint>
#include <vector>

#include "data_page.h"
#include "flash_section.h"
#include "hex_record.h"

namespace orvik::flash {

class FlashLayout;
class HexFile;

// A page-write message: write mode byte, line number high byte, low byte, 256 data bytes.
using QuickSendMessage = std::vector<uint8_t>;
constexpr size_t kQuickSendMessageBytes = 3 + 256;

struct SectionGeometry {
  uint16_t firstLine = 0;
  int32_t pageCount = 0;
};
// By FlashSection 0..3.
using SectionGeometries = std::array<SectionGeometry, kFlashSectionCount>;

// First lines and page counts of the four sections of a layout.
SectionGeometries SectionGeometriesOf(const FlashLayout& layout);

class FlashDownloadData {
 public:
  // Empties all twelve lists; not parsed.  Gives 0.
  int Clear();
  // Empties the data pages and messages; the erased-state pages stay.  Gives 0.
  int ReleaseData();
  // Erased-state pages for every section; 24 for a negative page count.
  int ConstructEmptyPages(const SectionGeometries& sections);
  // The data pages from the HEX records (banks 0..3 Program, 4 and 5 Character even and
  // odd bytes, 6 Packet26; Test gets a copy of Packet26 at the end-of-file record).
  // 0 or 23.
  int ConstructPages(const RawRecordList& records, uint16_t programFirstLine, uint16_t characterFirstLine,
                     uint16_t packet26FirstLine, uint16_t testFirstLine);
  // Pads every section's data pages with erased-state pages to its page count; 24 when the
  // HEX data holds more pages than a section.
  int AddEmptyPages(const SectionGeometries& sections);
  // When parsed: one message per data page with the section's write mode byte.  Gives 0.
  int PrepareQuickSend(uint8_t programModeByte, uint8_t testModeByte, uint8_t packet26ModeByte,
                       uint8_t characterModeByte);

  bool IsParsed() const { return parsed_; }
  void SetParsed(bool parsed) { parsed_ = parsed; }

  // Erased-state (1) or data (2) pages of a section; null for any other kind or section.
  const PageList* Pages(int32_t kind, int32_t section) const;
  // The page-write messages of a section; null for any other section.
  const MessageList* QuickSendMessages(int32_t section) const;
  // Entries of that list; 0 when there is no such list.
  int32_t PageCount(int32_t kind, int32_t section) const;

 private:
  bool parsed_ = false;
  std::array<PageList, kFlashSectionCount> erased_;
  std::array<PageList, kFlashSectionCount> data_;
  std::array<MessageList, kFlashSectionCount> quickSend_;
};

// The flash family's parse of the device's HEX file: erased-state pages, reading the file,
// data pages, padding, messages.  0, 22, 23, 24 or 62 (no file name).  After a failure the
// data pages and messages are gone and only the erased-state pages stay.
int ParseFlashHexFile(FlashDownloadData& download, const HexFile& hexFile, const FlashLayout& layout);

// The part of that parse after reading: data pages, padding, parsed flag and messages,
// from records already read (the erased-state pages must have been built).  On failure
// the data pages and messages are released.  Only allocation failures throw.
int BuildFlashDownloadData(FlashDownloadData& download, const RawRecordList& records,
                           const FlashLayout& layout);

}  // namespace orvik::flash
