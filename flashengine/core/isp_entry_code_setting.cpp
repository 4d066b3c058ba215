/*
 * Looks up the ISP entry-code setting of a device family in a fixed table and parses an entry-code
 * text into a byte. Callers use the setting's key, default and error line around ParseEntryCode.
 */
#include "isp_entry_code_setting.h"

#include "hex_digit.h"

namespace orvik::flash {

namespace {

constexpr IspEntryCodeSetting kSettings[] = {
    {kMcmDeviceFamilyFlash, kFlashEntryCodeKey, kDefaultFlashEntryCode,
     "The value %s of %s in section [%s] of %s is no number 0..255; the default 0x%02X is used."},
    {kMcmDeviceFamilyRom, kRomEntryCodeKey, kDefaultRomEntryCode,
     "The value \"%s\" of %s in section [%s] of %s is no entry code; using 0x%02X."},
};

// Rejects digits beyond the base: in base 10 'A' gives 10 and so -1.
int DigitValue(char c, int base) {
  const int v = HexDigitValue(c);
  return v < base ? v : -1;
}
}  // namespace

const IspEntryCodeSetting* FindIspEntryCodeSetting(McmDeviceFamily family) {
  for (const IspEntryCodeSetting& setting : kSettings) {
    if (setting.family == family) return &setting;
  }
  return nullptr;
}

bool ParseEntryCode(const std::string& text, std::uint8_t* code) {
  size_t begin = text.find_first_not_of(" \t");
  size_t end = text.find_last_not_of(" \t");
  if (begin == std::string::npos) return false;
  std::string t = text.substr(begin, end - begin + 1);
  int base = 10;
  // The prefix counts only when something follows it; "0x" alone stays decimal and fails on 'x'.
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    base = 16;
    t = t.substr(2);
  }
  // At most four digits keep the value below 0x10000, so it cannot overflow. Examples: "0xA5"
  // gives 165 and "0255" gives 255.
  if (t.empty() || t.size() > 4) return false;
  unsigned value = 0;
  for (char c : t) {
    const int d = DigitValue(c, base);
    if (d < 0) return false;
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
  }
  // On any false result, *code is left unwritten.
  if (value > 0xFF) return false;
  *code = static_cast<std::uint8_t>(value);
  return true;
}

}  // namespace orvik::flash
