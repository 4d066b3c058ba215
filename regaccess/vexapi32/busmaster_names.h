#pragma once
// The busmaster field of a [Devices] entry (its second text field).
#include <string>
#include <vector>

namespace vexapi {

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

}  // namespace vexapi
