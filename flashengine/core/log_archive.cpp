/*
 * Works out archive numbers and names for the log and chooses which archives to delete. File
 * operations come in only through the `remove` callback, so the choice rests on the listed names,
 * sizes and time stamps alone.
 */
#include "log_archive.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace orvik::flash {

namespace {

constexpr uint64_t kLargestNumber = 999999999;  // numbers above count as this one

bool EqualsIgnoringCase(const std::string& a, size_t from, const char* b, size_t length) {
  if (a.size() < from + length) return false;
  for (size_t i = 0; i < length; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[from + i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<uint64_t> LogArchiveNumber(const std::string& name) {
  constexpr size_t kPrefix = 5;  // "Flash"
  constexpr size_t kSuffix = 4;  // ".ALF"
  // At least one character must lie between prefix and suffix, so "Flash.ALF" gives nothing.
  if (name.size() <= kPrefix + kSuffix) return std::nullopt;
  if (!EqualsIgnoringCase(name, 0, "Flash", kPrefix)) return std::nullopt;
  if (!EqualsIgnoringCase(name, name.size() - kSuffix, ".ALF", kSuffix)) return std::nullopt;
  uint64_t number = 0;
  for (size_t i = kPrefix; i < name.size() - kSuffix; ++i) {
    const char c = name[i];
    if (c < '0' || c > '9') return std::nullopt;
    // Clamping at each step keeps number * 10 + 9 far below the uint64 range however many digits
    // follow; "flash012.alf" gives 12.
    number = std::min<uint64_t>(number * 10 + static_cast<uint64_t>(c - '0'), kLargestNumber);
  }
  return number;
}

std::string LogArchiveName(uint64_t number) {
  char text[32];
  // Precision 3 pads with zeros: 7 gives "Flash007.ALF", and 1234 gives "Flash1234.ALF".
  std::snprintf(text, sizeof text, "Flash%.3llu.ALF", static_cast<unsigned long long>(number));
  return text;
}

std::string NextLogArchiveName(const std::vector<std::string>& names) {
  uint64_t largest = 0;
  for (const std::string& name : names) {
    if (auto number = LogArchiveNumber(name)) largest = std::max(largest, *number);
  }
  // With no archive listed, largest stays 0 and the name is "Flash001.ALF".
  return LogArchiveName(largest + 1);
}

uint64_t PruneLogArchives(const std::vector<LogArchiveEntry>& entries, const std::string& keep,
                          const std::function<bool(const std::string& name)>& remove, uint64_t limit) {
  std::vector<LogArchiveEntry> own;
  uint64_t total = 0;
  for (const LogArchiveEntry& entry : entries) {
    if (!LogArchiveNumber(entry.name)) continue;
    own.push_back(entry);
    total += entry.size;
  }
  // Within the limit, nothing is sorted or deleted.
  if (total <= limit) return total;
  std::stable_sort(own.begin(), own.end(), [](const LogArchiveEntry& a, const LogArchiveEntry& b) {
    return a.lastWrite < b.lastWrite;
  });
  for (const LogArchiveEntry& entry : own) {
    if (total <= limit) break;
    // The comparison needs the same length and ignores case. An empty `keep` matches no archive,
    // since those names have at least 10 characters.
    const bool isKept =
        entry.name.size() == keep.size() && EqualsIgnoringCase(entry.name, 0, keep.c_str(), keep.size());
    if (isKept) continue;
    // A failed deletion leaves the total as it was, and the loop goes on to the next oldest
    // archive.
    if (remove(entry.name)) total -= entry.size;
  }
  return total;
}

}  // namespace orvik::flash
