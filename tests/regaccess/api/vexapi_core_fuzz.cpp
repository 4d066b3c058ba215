// Outside input of the portable parts: busmaster lists from devices.cfg, persistency bytes
// and database paths.  Checks the invariants each promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bus_units.h"
#include "device_database.h"

// Each input is used four ways: as text for the busmaster list and the database path, as bytes for
// the persistency value, and through its first four bytes as two 16-bit lengths.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  orvik::regaccess::BusmasterNames names = orvik::regaccess::ParseBusmasterNames(text);
  for (const std::string& n : names.names)
    if (n.empty() || n.find(',') != std::string::npos) std::abort();
  // The single form comes with no name list.
  if (names.single && !names.names.empty()) std::abort();

  // An accepted byte form must rebuild exactly. Five bytes whose fifth byte is not 00 are refused
  // and so are never compared.
  if (std::optional<uint32_t> v = orvik::regaccess::PersistencyValue(data, static_cast<int>(size))) {
    std::vector<uint8_t> back = orvik::regaccess::PersistencyBytes(*v, static_cast<uint32_t>(size));
    if (back != std::vector<uint8_t>(data, data + size)) std::abort();
  }

  orvik::regaccess::DatabaseLocation dir = orvik::regaccess::LocateDatabase(text, false);
  if (dir.directory.empty() || dir.directory.back() != '\\') std::abort();
  orvik::regaccess::DatabaseLocation file = orvik::regaccess::LocateDatabase(text, true);
  if (file.directory.empty() || file.directory.back() != '\\') std::abort();

  if (size >= 4) {
    uint16_t total = 0;
    // Two little-endian 16-bit numbers. JoinedLength must succeed exactly when their sum fits 16
    // bits: 0xFFFF + 0 fits, 0xFFFF + 1 does not.
    uint32_t a = data[0] | data[1] << 8, b = data[2] | data[3] << 8;
    if (orvik::regaccess::JoinedLength(a, b, &total) != (a + b <= 0xFFFF)) std::abort();
  }
  return 0;
}
