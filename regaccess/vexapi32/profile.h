#pragma once
// The profile (INI) functions of the platform over 8-bit texts, with explicit capacities.
#include <string>
#include <vector>

namespace orvik::regaccess {

// The entry's text (at most capacity - 1 characters), `fallback` when it is missing.
std::string ReadProfileText(const std::string& file, const char* section, const char* key,
                            const char* fallback, size_t capacity);
// Writes one entry; true on success.
bool WriteProfileText(const std::string& file, const char* section, const char* key, const char* value);
// Every key name of a section, in file order, however long the list is.
std::vector<std::string> ProfileKeys(const std::string& file, const char* section);

}  // namespace orvik::regaccess
