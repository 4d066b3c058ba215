#pragma once
// Naming and pruning of the log's archives "Flash001.ALF", "Flash002.ALF", ...  Only names
// of the form "Flash<digits>.ALF" (any case) are the log's own: other *.ALF files in the
// folder are never numbered over nor deleted.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvik::flash {

constexpr uint64_t kLogArchiveThreshold = 102400;  // a larger log is archived
constexpr uint64_t kLogArchivesLimit = 10240000;   // archives together stay at or below

constexpr const char* kLogFileName = "Flash.log";
constexpr const char* kErrorFileName = "Error.txt";

// The number of an archive name, or nothing for any other name.
std::optional<uint64_t> LogArchiveNumber(const std::string& name);

// "Flash" + the number with at least three digits + ".ALF".
std::string LogArchiveName(uint64_t number);

// The name of the next archive among the names of a folder: one above the largest number.
std::string NextLogArchiveName(const std::vector<std::string>& names);

struct LogArchiveEntry {
  std::string name;
  uint64_t size = 0;
  uint64_t lastWrite = 0;  // any monotonic time stamp
};

// Deletes the log's own archives, oldest first (entries of equal time in listing order),
// while together they exceed the limit; `remove` deletes one name and tells whether it
// did, and only a deleted archive's size is taken off.  Foreign names and `keep` (the
// archive just made) are never deleted.  Gives the total left.
uint64_t PruneLogArchives(const std::vector<LogArchiveEntry>& entries, const std::string& keep,
                          const std::function<bool(const std::string& name)>& remove,
                          uint64_t limit = kLogArchivesLimit);

}  // namespace orvik::flash
