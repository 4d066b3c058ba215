/*
 * Text helpers for the device database: locating devices.cfg, splitting a busmaster field, and
 * turning a persistent register value into and out of its lowest-first bytes. No file is read or
 * written here; callers handle the profile text.
 */
#include "device_database.h"

namespace orvik::regaccess {

bool IsBareFileName(const std::string& path) {
  return path.size() <= 1 || path.find('\\', 1) == std::string::npos;
}

DatabaseLocation LocateDatabase(const std::string& path, bool isFile) {
  DatabaseLocation where;
  if (isFile) {
    where.file = path;
    size_t slash = path.size() > 1 ? path.rfind('\\') : std::string::npos;
    if (slash != std::string::npos && slash >= 1)
      where.directory = path.substr(0, slash + 1);
    else
      where.directory = ".\\";  // only reached when the caller passed a bare name
    return where;
  }
  where.directory = path;
  if (where.directory.empty() || where.directory.back() != '\\') where.directory += '\\';
  where.file = where.directory + "devices.cfg";
  return where;
}

BusmasterNames ParseBusmasterNames(const std::string& field) {
  BusmasterNames result;
  if (field.find(',') == std::string::npos) return result;
  result.single = false;
  size_t start = 0;
  while (start <= field.size()) {
    size_t comma = field.find(',', start);
    if (comma == std::string::npos) comma = field.size();
    if (comma > start) result.names.push_back(field.substr(start, comma - start));
    start = comma + 1;
  }
  return result;
}

std::vector<uint8_t> PersistencyBytes(uint32_t value, uint32_t byteCount) {
  std::vector<uint8_t> bytes(byteCount, 0);
  // Bytes beyond the fourth stay 0: 0x12345678 with byteCount 5 gives 78 56 34 12 00, and with
  // byteCount 2 gives 78 56.
  for (uint32_t i = 0; i < byteCount && i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  return bytes;
}

std::optional<uint32_t> PersistencyValue(const uint8_t* bytes, int count) {
  if (count < 1 || count > 5) return std::nullopt;
  // A nonzero fifth byte does not fit 32 bits, so no value is returned; counts of 0 or above 5 are
  // refused as well.
  if (count == 5 && bytes[4] != 0) return std::nullopt;
  uint32_t value = 0;
  // Missing high bytes stay zero: the two bytes 34 12 give 0x1234.
  for (int i = 0; i < count && i < 4; ++i) value |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  return value;
}

}  // namespace orvik::regaccess
