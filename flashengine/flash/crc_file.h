#pragma once
// The CRC files that keep reference MISRs (Windows private-profile files): the written-state
// file beside the HEX file and "Erased.crc" beside the host program; section = device-type
// name, key = flash section, value = the MISR as spaced hex.
#include <cstdint>
#include <string>
#include <vector>

#include "crc_file_name.h"

namespace orvik::flash {

// State 0: the HEX file's CRC file (its path made absolute, ".hex" -> ".crc"; empty when the
// path does not end in ".hex"); state 1: host directory + "\Erased.crc"; others: 3.
int CrcFileName(const std::string& hexFileName, int32_t state, std::string& crcFileName);

// 0 (bytes appended; nothing read for an empty file name), 2, 8 (no value), 13, 67.
int ReadCrcMisr(std::vector<uint8_t>& bytes, int32_t section, const std::string& typeName,
                const std::string& crcFileName);

// 0 (nothing written for an empty file name), 2, 9, 67 or 70 (access denied).
int WriteCrcMisr(const std::vector<uint8_t>& bytes, int32_t section, const std::string& typeName,
                 const std::string& crcFileName);

// Deletes the HEX file's CRC file when `always` is set or when it is older than the HEX
// file (its last write before the HEX file's last write or creation): 0 or 72.
int RemoveStaleCrcFile(const std::string& hexFileName, bool always);

}  // namespace orvik::flash
