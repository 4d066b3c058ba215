#pragma once
// The INI-like text of the bench configuration: [sections] of Key=Value lines,
// ';' or '#' comment lines.  Keeps line numbers for error messages.

#include <string>
#include <vector>

namespace orvik::bench {

struct IniEntry {
  std::string key;    // as written
  std::string value;  // trimmed
  int line = 0;
};

struct IniSection {
  std::string name;  // as written, trimmed, without brackets
  int line = 0;
  std::vector<IniEntry> entries;
};

// Parses the text; false with "line N: ..." in `error` on a malformed line, a key outside
// any section, a repeated key within a section or a repeated section name (case-insensitive).
bool ParseIniText(const std::string& text, std::vector<IniSection>& sections, std::string& error);

}  // namespace orvik::bench
