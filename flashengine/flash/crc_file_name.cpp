/*
 * Derives the names used in the reference-MISR CRC files: the CRC path that belongs to a HEX path,
 * and the key text for each page section.
 */
#include "crc_file_name.h"

#include "flash_section.h"

namespace orvik::flash {

std::string CrcFileNameOfHexPath(const std::string& hexPath) {
  static const std::string kHex = ".hex";
  // The path must be longer than ".hex" and end in exactly those lower-case letters, so "FW.HEX"
  // yields an empty name.
  if (hexPath.size() <= kHex.size() ||
      hexPath.compare(hexPath.size() - kHex.size(), kHex.size(), kHex) != 0) {
    return std::string();
  }
  const char before = hexPath[hexPath.size() - kHex.size() - 1];
  if (before == '\\' || before == '/' || before == ':') return std::string();  // ".hex" alone is no name
  return hexPath.substr(0, hexPath.size() - kHex.size()) + ".crc";
}

const char* CrcSectionKey(int32_t section) {
  static const char* const kKeys[kFlashSectionCount] = {"Program Section", "PK26 Section",
                                                        "Character Section", "Test Section"};
  // Keys are indexed by section number, so their order must follow the FlashSection values; any
  // non-page section gives null.
  return IsPageSection(section) ? kKeys[section] : nullptr;
}

}  // namespace orvik::flash
