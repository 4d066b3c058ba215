#pragma once
// Where a flash device takes its reference MISRs from: in the engine the MISR calculator
// binding with its CRC files (MisrCalculator), natively the bench's portable MISR core.
// The device owns one, handed to it when the device object is built (the calculator loads
// "Misr.dll" then) and destroyed with it.

#include <cstdint>
#include <string>

#include "device_bus.h"

namespace orvik::flash {

class FlashDownloadData;

class ReferenceMisrs {
 public:
  virtual ~ReferenceMisrs() = default;

  // The reference of a line range of a section in a state (0 written, 1 erased): read from
  // the CRC file when it holds one, else calculated and stored.  0 or the first error.
  virtual std::int32_t GetReferenceMisr(const std::string& hexFileName, const FlashDownloadData& data,
                                        std::int32_t firstLine, std::int32_t lastLine, std::int32_t section,
                                        std::int32_t state, const std::string& typeName, ByteSeq& out) = 0;
  // The reference calculated from the pages, no CRC file: 0, 1, 2, 3, 5, 6.
  virtual std::int32_t Calculate(const FlashDownloadData& data, std::int32_t firstLine, std::int32_t lastLine,
                                 std::int32_t section, std::int32_t state, ByteSeq& out) = 0;
  // Deletes the HEX file's CRC file when it is stale (or always): 0 or 72.
  virtual std::int32_t RemoveStaleCrcFile(const std::string& hexFileName, bool removeAlways) = 0;
};

}  // namespace orvik::flash
