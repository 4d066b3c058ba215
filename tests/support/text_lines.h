#pragma once
// The lines of a text that a test compares: split at LF, a CR before it dropped (files and
// program output written with CR LF read the same as those written with LF).
#include <sstream>
#include <string>
#include <vector>

namespace orvik::test {

// Every line, empty ones included; no line after a final LF.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The lines that are not empty (a script host's output, with blank lines of its own).
inline std::vector<std::string> NonEmptyLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::string& line : Lines(text)) {
    if (!line.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace orvik::test
