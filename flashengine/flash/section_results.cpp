/*
 * Joins the four per-section codes and MISR texts with "@@@" in index order, and decides failure;
 * a Test section at index 3 that was not executed does not count as failed.
 */
#include <cstddef>
#include "section_results.h"
#include "flash_error_number.h"

namespace orvik::flash {

namespace {
constexpr const char* kJoin = "@@@";
constexpr int kTest = 3;

bool Fails(int section, std::int32_t code) {
  return code != 0 && !(section == kTest && code == flash_error::kNotExecuted);
}
}  // namespace

std::string SectionResults::CombinedResults() const {
  std::string s;
  for (int i = 0; i < 4; ++i) {
    if (i) s += kJoin;
    s += std::to_string(code[i]);
  }
  return s;
}

std::string SectionResults::CombinedMisrs() const {
  std::string s;
  for (int i = 0; i < 4; ++i) {
    if (i) s += kJoin;
    s += misr[i];
  }
  return s;
}

std::int32_t SectionResults::FirstFailure(const std::array<int, 4>& order) const {
  for (int section : order) {
    // Indices outside 0 to 3 in the order are skipped; with no failure the result is 0.
    if (section >= 0 && section < 4 && Fails(section, code[section])) return code[section];
  }
  return 0;
}

bool SectionResults::AnyFailed() const {
  for (int i = 0; i < 4; ++i) {
    if (Fails(i, code[i])) return true;
  }
  return false;
}

}  // namespace orvik::flash
