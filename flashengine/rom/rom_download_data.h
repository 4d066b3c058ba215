#pragma once
// Everything the ROM device family sends to the chip or compares with it: the data pages
// read from the HEX file (8-byte Program pages, 4-byte Packet26 pages, 8-byte Character
// pages of four 12-bit cells) and the write messages built from them.  Rebuilt at every
// parse of the HEX file.
//
// A write message carries the cells of one group of 16 pages that lie 16 apart:
//   [write mode byte, A high, A low, cells A, A+16, A+32, ... up to the group's end]
// for the 16 addresses A of the group's first 16 cells (Character cells as lower byte,
// upper byte), so the 16 messages of a group cover each of its cells once.
#include <array>
#include <cstdint>
#include <vector>

#include "data_page.h"
#include "hex_record.h"
#include "rom_layout.h"

namespace orvik::flash {

class HexFile;

using RomPageCounts = std::array<std::int32_t, kRomSectionCount>;

class RomDownloadData {
 public:
  // Logs "Clearing download data", empties every list; not parsed.  Gives 0.
  int Clear();

  // The data pages from the records (cell 0 is every section's start).  0 or 23.
  int ConstructPages(const RawRecordList& records);
  // Pads each section's data pages with blank pages to its page count; 24 when the HEX
  // data holds more pages than a section (logged).  Program data past 64K cells that is
  // not blank gives 24 too: it would be neither written nor verified.
  int AddEmptyPages(const RomLayout& layout);
  // The same up to the given page counts by section (a memory smaller than the chip's keeps
  // the parser's fuzz harness cheap per input).
  int AddEmptyPages(const RomPageCounts& pageCounts);
  // When parsed: the write messages of every section.  Gives 0.
  int PrepareQuickSend(std::uint8_t programModeByte, std::uint8_t packet26ModeByte,
                       std::uint8_t characterModeByte);

  bool IsParsed() const { return parsed_; }
  void SetParsed(bool parsed) { parsed_ = parsed; }

  // Data pages (kind 2) of a section 0..2; null for any other kind or section.
  const PageList* Pages(std::int32_t kind, std::int32_t section) const;
  // The write messages (kind 3) of a section; null for any other section.
  const MessageList* Messages(std::int32_t section) const;
  // Entries of the list of that kind (2 pages, 3 messages); 0 when there is none.
  std::int32_t PageCount(std::int32_t kind, std::int32_t section) const;

 private:
  bool parsed_ = false;
  bool programBeyondEnd_ = false;
  std::array<PageList, kRomSectionCount> pages_;
  std::array<MessageList, kRomSectionCount> messages_;
};

// The write messages of one section's pages (a group of 16 pages at a time).
MessageList BuildRomWriteMessages(const PageList& pages, const RomSectionLayout& layout,
                                  std::uint8_t modeByte);

// The ROM family's parse of the HEX file: reading, data pages, padding, messages.  0, 22,
// 23, 24 or 62 (no file name); after a failure every list is empty and not parsed.
// `modeBytes` are the write mode bytes of Program, Packet26 and Character.
int ParseRomHexFile(RomDownloadData& download, const HexFile& hexFile, const RomLayout& layout,
                    const std::array<std::uint8_t, kRomSectionCount>& writeModeBytes);

}  // namespace orvik::flash
