/*
 * Names the four memory sections and maps list texts to them, splits "@@@"-joined result lists,
 * orders the sections of an All operation and clamps attempt counts.
 */
#include "step_results.h"

#include <algorithm>

namespace orvik::frontend {

namespace {
constexpr const char* kSectionNames[kSectionCount] = {"Program", "PK26", "Character", "Test"};
constexpr char kListSeparator[] = "@@@";
}  // namespace

const char* SectionName(int section) {
  // An out-of-range index gives an empty name.
  return section >= 0 && section < kSectionCount ? kSectionNames[section] : "";
}

int SectionOfText(const std::string& text) {
  for (int i = 0; i < kSectionCount; ++i)
    if (text == kSectionNames[i]) return i;
  return -1;
}

std::vector<std::string> SplitResultList(const std::string& list) {
  std::vector<std::string> entries;
  if (list.empty()) return entries;
  size_t start = 0;
  for (;;) {
    const size_t at = list.find(kListSeparator, start);
    entries.push_back(list.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    // Skips the three separator characters. Adjacent or trailing separators yield empty entries,
    // so "A@@@@@@B" gives "A", "", "B".
    start = at + sizeof kListSeparator - 1;
  }
  return entries;
}

std::vector<int> AllSectionsOrder(bool includeTest) {
  std::vector<int> order = {kSectionProgram};
  if (includeTest) order.push_back(kSectionTest);
  order.push_back(kSectionPk26);
  order.push_back(kSectionCharacter);
  return order;
}

int AttemptCount(int attempts) {
  // Negative counts also give one attempt.
  return std::max(attempts, 1);
}

}  // namespace orvik::frontend
