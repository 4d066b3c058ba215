#pragma once
// Turns HEX records into the data pages of the ROM device family.  The banks are those of
// the flash family: the latest extended address record (type 2 or 4 alike) selects
//
//   bank 0..3  Program, 8-byte pages from cell 0 in file order
//   bank 4     Character lower bytes     bank 5  Character upper bytes
//   bank 6     Packet26, 4-byte pages from cell 0 in file order
//
// Each stream is cut into pages whenever it holds a page of bytes, the rest carried into
// the next page (records of any length lose nothing); when the stream ends (another
// stream is selected, or the end-of-file record) its partial last page is padded with
// 0xFF, the blank value of a cell.  Page addresses come from the section's next free page,
// not from the record addresses.  At the first end-of-file record the Character halves
// are interleaved (lower byte, upper byte) into 8-byte pages of 4 cells; everything after
// it is ignored.  Data before any extended address record and banks above 6 are errors.
#include <cstdint>

#include "data_page.h"
#include "hex_record.h"

namespace orvik::flash {

struct RomDataPages {
  PageList program;
  PageList packet26;
  PageList character;
  // Program pages past the section's last cell are not kept; this tells whether any of
  // them held a programmed (non-0xFF) byte.
  bool programBeyondEnd = false;
};

// 0 or 23 (logged); the pages are complete only on 0.
int BuildRomDataPages(const RawRecordList& records, RomDataPages& pages);

}  // namespace orvik::flash
