// FlashUtil, its portable members: boolean and byte texts, hex text back to bytes, the
// directory part of a path.
#include "flash_util.h"

#include "flash_error_number.h"
#include "hex_digit.h"

namespace orvik::flash {
namespace {

// Indexed by a nibble 0..15, so each byte yields exactly two upper-case digits.
const char kHexDigits[] = "0123456789ABCDEF";

// Null until SetErrorLog installs a hook; until then ReportError drops its line.
FlashUtil::ErrorLog g_errorLog = nullptr;

void ReportError(const std::string& line) {
  if (g_errorLog != nullptr) g_errorLog(line);
}

}  // namespace

void FlashUtil::SetErrorLog(ErrorLog log) {
  g_errorLog = log;
}

const char* FlashUtil::BoolText(std::int32_t value) {
  return value == 1 ? "TRUE" : "FALSE";
}

// The high nibble comes first: byte 0x3C gives '3' then 'C'. A count of 0 gives an empty text.
std::string FlashUtil::BytesToHex(const std::uint8_t* bytes, std::size_t count) {
  std::string text;
  text.reserve(2 * count);
  for (std::size_t i = 0; i < count; ++i) {
    text += kHexDigits[bytes[i] >> 4];
    text += kHexDigits[bytes[i] & 0x0F];
  }
  return text;
}

std::string FlashUtil::BytesToHex(const Bytes& bytes) {
  return BytesToHex(bytes.data(), bytes.size());
}

// Writes three characters per byte with a blank after each, the last included, so the text is 3 *
// count long.
std::string FlashUtil::BytesToSpacedHex(const std::uint8_t* bytes, std::size_t count) {
  std::string text;
  text.reserve(3 * count);
  for (std::size_t i = 0; i < count; ++i) {
    text += kHexDigits[bytes[i] >> 4];
    text += kHexDigits[bytes[i] & 0x0F];
    text += ' ';
  }
  return text;
}

std::string FlashUtil::BytesToSpacedHex(const Bytes& bytes) {
  return BytesToSpacedHex(bytes.data(), bytes.size());
}

// Converts into a local vector and appends only after every pair converted, so a failure leaves
// `bytes` untouched. Example: " 0a FF" strips to "0aFF" and appends 0x0A, 0xFF.
int FlashUtil::HexToBytes(const std::string& text, Bytes& bytes) {
  std::string digits;
  digits.reserve(text.size());
  for (char c : text) {
    if (c != ' ') digits += c;
  }
  Bytes converted;
  converted.reserve(digits.size() / 2);
  // An odd digit count fails before the loop runs, so digits[i + 1] always lies in range.
  bool valid = digits.size() % 2 == 0;
  for (std::size_t i = 0; valid && i < digits.size(); i += 2) {
    const int high = HexDigitValue(digits[i]);
    const int low = HexDigitValue(digits[i + 1]);
    valid = high >= 0 && low >= 0;
    if (valid) converted.push_back(static_cast<std::uint8_t>(high << 4 | low));
  }
  if (!valid) {
    ReportError("Unable to convert string " + digits + " into ByteArray");
    return flash_error::kStringConversion;
  }
  bytes.insert(bytes.end(), converted.begin(), converted.end());
  return 0;
}

// Only the backslash separates: C:\tools\app.exe gives C:\tools, while a path with forward slashes
// only gives "".
std::string FlashUtil::DirectoryOfPath(const std::string& path) {
  const std::size_t backslash = path.find_last_of('\\');
  return backslash == std::string::npos ? std::string() : path.substr(0, backslash);
}

}  // namespace orvik::flash
