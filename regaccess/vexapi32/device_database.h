#pragma once
// The text files of the device database as the library reads them: where "devices.cfg" lies
// (from the path given to VexInitializeEx), the busmaster field of a [Devices] entry, and
// the bytes of a persistent register's entry in a persistency file.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvik::regaccess {

struct DatabaseLocation {
  std::string directory;  // always ends with a backslash
  std::string file;       // full path of the database file
};

// `path` names the database file itself when `isFile` (it could be opened for reading):
// the directory is the path up to and including its last backslash.  Otherwise `path`
// names the directory and the file is "devices.cfg" in it.
// A file path without any backslash after its first character must be made absolute
// by the caller first (see IsBareFileName).
DatabaseLocation LocateDatabase(const std::string& path, bool isFile);

// True when `path` holds no backslash after its first character (a bare file name,
// which the profile functions would look up in the Windows folder).
bool IsBareFileName(const std::string& path);

// The busmaster field of a [Devices] entry (its second text field).
struct BusmasterNames {
  // True for the one-busmaster form (no comma): the busmaster is named by the device's
  // register-file base name and known under the empty name.
  bool single = true;
  // The listed names in order (list form only), blanks kept, empty names skipped.
  std::vector<std::string> names;
};

BusmasterNames ParseBusmasterNames(const std::string& field);

// At most this many busmaster names are listed per device; further busmasters exist
// but are only reachable by name.
constexpr size_t kMaxListedBusmasters = 10;

// `byteCount` bytes of a persistent register's 32-bit value, lowest first.  A register
// spanning five cache bytes (a 32-bit value at a bit offset) gets a fifth byte 00.
std::vector<uint8_t> PersistencyBytes(uint32_t value, uint32_t byteCount);
// The value of an entry's bytes, lowest first, missing high bytes zero: 1 to 4 bytes, or
// 5 bytes whose fifth is 00 (the form above).  No value for any other count.
std::optional<uint32_t> PersistencyValue(const uint8_t* bytes, int count);

}  // namespace orvik::regaccess
