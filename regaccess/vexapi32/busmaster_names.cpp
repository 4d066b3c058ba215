/*
 * Splits a [Devices] busmaster field at commas; without a comma the result keeps the one-busmaster
 * form and no names.
 */
#include "busmaster_names.h"

namespace vexapi {

BusmasterNames ParseBusmasterNames(const std::string& field) {
  BusmasterNames result;
  if (field.find(',') == std::string::npos) return result;
  result.single = false;
  size_t start = 0;
  while (start <= field.size()) {
    size_t comma = field.find(',', start);
    if (comma == std::string::npos) comma = field.size();
    // Empty pieces are skipped, so "A,,B," gives A and B.
    if (comma > start) result.names.push_back(field.substr(start, comma - start));
    start = comma + 1;
  }
  return result;
}

}  // namespace vexapi
