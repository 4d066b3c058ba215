/*
 * Splits configuration text into sections of Key=Value entries in one pass over its lines, failing
 * at the first malformed line with a line-numbered message. sections is cleared first, so it holds
 * only this text's sections.
 */
#include "ini_text.h"

#include "bench_number.h"

namespace orvik::bench {

bool ParseIniText(const std::string& text, std::vector<IniSection>& sections, std::string& error) {
  sections.clear();
  int lineNumber = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) {
      end = text.size();
    }
    const std::string line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    // Counted for every line, blank and comment lines included, so numbers match the text as
    // written.
    ++lineNumber;
    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    if (line.empty() || line[0] == ';' || line[0] == '#') {
      continue;
    }
    if (line[0] == '[') {
      // Rejects '[]' and any line that starts with '[' but does not end with ']'.
      if (line.back() != ']' || line.size() < 3) {
        error = where + "a section name must be written [Name]";
        return false;
      }
      IniSection s;
      s.name = Trim(line.substr(1, line.size() - 2));
      s.line = lineNumber;
      for (const IniSection& other : sections) {
        if (LowerCase(other.name) == LowerCase(s.name)) {
          error = where + "section [" + s.name + "] appears twice";
          return false;
        }
      }
      sections.push_back(s);
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos || eq == 0) {
      error = where + "expected Key=Value";
      return false;
    }
    if (sections.empty()) {
      error = where + "a key before the first section";
      return false;
    }
    IniEntry e;
    e.key = Trim(line.substr(0, eq));
    // Only ';' ends a value; a '#' inside it is kept, so 'Key=a#b ;c' gives 'a#b'.
    std::string value = line.substr(eq + 1);
    // A ';' after the value starts a comment.
    const size_t comment = value.find(';');
    if (comment != std::string::npos) {
      value = value.substr(0, comment);
    }
    e.value = Trim(value);
    e.line = lineNumber;
    // Keys are compared case-insensitively, so Seed and seed in one section clash.
    for (const IniEntry& other : sections.back().entries) {
      if (LowerCase(other.key) == LowerCase(e.key)) {
        error = where + "key " + e.key + " appears twice in [" + sections.back().name + "]";
        return false;
      }
    }
    sections.back().entries.push_back(e);
  }
  return true;
}

}  // namespace orvik::bench
