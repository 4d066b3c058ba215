#pragma once
// The flash device family's dump file: delay blocks, reference MISR blocks, then the
// messages of entering ISP, erasing, writing and verifying Program, Character and
// Packet26 (the Test section has no block).  Touches no bus.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dump_file.h"
#include "flash_download_data.h"
#include "flash_layout.h"

namespace orvik::flash {

struct FlashDumpSource {
  const FlashLayout& layout;      // sectors, line ranges, mode bytes (task 0: the entry code), delays
  const FlashDownloadData& data;  // the quick-send messages
  // The reference MISR of a section's whole line range in a state (0 written, 1 erased):
  // 0 with 16 bytes, or an error (the block's value line then stays empty).
  std::function<std::int32_t(std::int32_t section, std::int32_t state, std::vector<std::uint8_t>& misr)>
      referenceMisr;
};

// 0, or the first failure: 58 (not parsed), 73, 74, or a layout lookup's error.  The file
// is closed at the end in every case; a failed dump leaves what was written.
std::int32_t CreateFlashDumpFile(DumpFile& dump, const std::string& hexFileName, const std::string& typeName,
                                 const FlashDumpSource& source);

}  // namespace orvik::flash
