#pragma once
// Captures the engine log's messages in a test: installs itself as the Logger's sink and
// sets the level (2 by default, permission given) for its lifetime.
#include <string>
#include <vector>

#include "logger.h"

namespace orvik::flash::testing {

class LogCapture : public LogSink {
 public:
  explicit LogCapture(int level = kLogLevelDebug, bool debugAllowed = true);
  ~LogCapture() override;

  void Write(const std::string& text) override { lines.push_back(text); }
  bool DebugLoggingAllowed() override { return debugAllowed; }
  void Start() override { ++starts; }
  bool ArchiveIfLarge() override { return false; }

  // Whether some line equals the text.
  bool Has(const std::string& text) const;
  // Whether some line contains the text.
  bool HasPart(const std::string& part) const;

  std::vector<std::string> lines;
  bool debugAllowed;
  int starts = 0;

 private:
  LogSink* previous_;
};

}  // namespace orvik::flash::testing
