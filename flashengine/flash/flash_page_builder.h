#pragma once
// Turns HEX records into the data pages of the flash device family.  The latest extended
// address record (type 2 or 4 alike) selects a bank:
//
//   bank 0..3  Program, pages in file order from the Program section's first line
//   bank 4     Character even bytes       bank 5  Character odd bytes
//   bank 6     Packet26, pages in file order from the Packet26 section's first line
//
// Each bank's data is cut into pages at every 256 bytes, the rest carried into the next
// page; the last partial page of a bank is padded with 0xFF.  Page addresses come from the
// section's next free page, not from the record addresses.  At the first end-of-file record
// the Character pages are interleaved (even byte, odd byte) and Test gets a copy of the
// Packet26 pages; everything after it is ignored.  Data before any extended address record
// and banks above 6 are errors (23); records of other types start no page.
#include <cstdint>

#include "data_page.h"
#include "hex_record.h"

namespace orvik::flash {

struct FlashDataPages {
  PageList program;
  PageList packet26;
  PageList character;
  PageList test;
};

struct FlashPageStarts {
  uint16_t program = 0;
  uint16_t character = 0;
  uint16_t packet26 = 0;
  uint16_t test = 0;
};

// 0 or 23 (logged); the pages are complete only on 0.
int BuildFlashDataPages(const RawRecordList& records, const FlashPageStarts& starts, FlashDataPages& pages);

}  // namespace orvik::flash
