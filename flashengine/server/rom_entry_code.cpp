/*
 * Reads the ROM family's ISP entry code from the device database, returning the default for an
 * empty value or for a text that does not parse.
 */
#include "rom_entry_code.h"

#include <string>

#include "logger.h"
#include "rules/isp_entry_code_setting.h"

namespace orvik::flash {

std::uint8_t ReadRomEntryCode(const DeviceDatabase& database) {
  const std::string text = database.ReadValue(kIspSettingsSection, kRomEntryCodeKey);
  if (text.empty()) return kDefaultRomEntryCode;
  std::uint8_t code = kDefaultRomEntryCode;
  // code starts at the default; a failed parse logs the value together with the file's path.
  if (!ParseEntryCode(text, &code)) {
    Logger::Log(LogError, "The value \"%s\" of %s in section [%s] of %s is no entry code; using 0x%02X.",
                text.c_str(), kRomEntryCodeKey, kIspSettingsSection, database.Path().c_str(),
                kDefaultRomEntryCode);
    return kDefaultRomEntryCode;
  }
  return code;
}

}  // namespace orvik::flash
