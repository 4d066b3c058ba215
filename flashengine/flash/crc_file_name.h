#pragma once
// Names inside the CRC files that keep reference MISRs: the written-state file beside the
// HEX file ("fw.hex" -> "fw.crc"), "Erased.crc" beside the host program, one section per
// device-type name and one key per flash section.
#include <cstdint>
#include <string>

namespace orvik::flash {

// Page state of a reference: the flash state the pages stand for.
enum ReferenceState : int32_t {
  kReferenceWritten = 0,  // the data pages and the HEX file's CRC file
  kReferenceErased = 1,   // the erased-state pages and "Erased.crc"
};

constexpr const char* kErasedCrcFileName = "Erased.crc";

// The CRC file of a HEX file: the path with its final ".hex" (exactly these lower-case
// letters) replaced by ".crc"; empty, i.e. no CRC file, for any other path.
std::string CrcFileNameOfHexPath(const std::string& hexPath);

// "Program Section", "PK26 Section", "Character Section", "Test Section"; null otherwise.
const char* CrcSectionKey(int32_t section);

}  // namespace orvik::flash
