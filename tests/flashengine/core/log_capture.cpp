/*
 * LogCapture installs itself as the Logger sink for its lifetime and restores the previous sink on
 * destruction. It collects the written lines for Has and HasPart.
 */
#include "log_capture.h"

#include <algorithm>

namespace orvik::flash::testing {

LogCapture::LogCapture(int level, bool allowed) : debugAllowed(allowed) {
  previous_ = Logger::SetSink(this);
  // Permission is forced on while setting the level, so a debug level takes effect even for a
  // capture that later denies it.
  const bool keep = debugAllowed;
  debugAllowed = true;
  Logger::SetLevel(level);
  debugAllowed = keep;
  // Drops the confirmation line written during set-up, so tests see only their own lines.
  lines.clear();
}

LogCapture::~LogCapture() {
  Logger::SetLevel(kLogLevelOff);
  Logger::SetSink(previous_);
}

bool LogCapture::Has(const std::string& text) const {
  return std::find(lines.begin(), lines.end(), text) != lines.end();
}

bool LogCapture::HasPart(const std::string& part) const {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

}  // namespace orvik::flash::testing
