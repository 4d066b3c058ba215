#pragma once
// The ROM device family's dump file: entering ISP with its status check, the pulse width
// and write messages of Program, Character and Packet26, one cell read per cell, leaving
// ISP.  No delay and no MISR blocks.  Touches no bus.
#include <array>
#include <cstdint>
#include <string>

#include "data_page.h"
#include "dump_file.h"

namespace orvik::flash {

// Everything the ROM dump lists, by section 0 Program, 1 Packet26, 2 Character.
struct RomDumpSource {
  std::uint8_t entryCode = 0;       // ISP entry message
  std::uint8_t statusModeByte = 0;  // status request (0x80)
  std::uint8_t leaveModeByte = 0;   // leave ISP (0x00)
  std::uint8_t pulseModeByte = 0;   // pulse width (0x81)
  std::uint8_t pulseValue = 0;      // of the default write delay (101 us give 0x67)
  bool parsed = false;
  std::array<std::uint8_t, 3> verifyModeBytes{};
  std::array<const PageList*, 3> pages{};        // data pages (cell reads)
  std::array<const MessageList*, 3> messages{};  // write messages
  std::array<std::int32_t, 3> bytesPerCell{};    // 2 for Character
};

// 0, or the first failure: 58 (not parsed, write blocks), 73, 74.  The file is closed at
// the end in every case.  A Character cell is expected as the chip answers it: upper byte
// OR 0xF0, then the lower byte.
std::int32_t CreateRomDumpFile(DumpFile& dump, const std::string& hexFileName, const std::string& typeName,
                               const RomDumpSource& source);

}  // namespace orvik::flash
