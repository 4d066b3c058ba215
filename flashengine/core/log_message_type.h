#pragma once
// Message types of the operation log; the process-wide log level decides which are written:
// level 0 nothing, level 1 API trace, errors and user lines, level 2 also details.
#include <cstdint>

namespace orvik::flash {

enum LogMessageType : int32_t {
  LogApiTrace = 1,  // start and end lines of the interface methods, the level confirmation
  LogDetail = 2,    // the steps inside the engine
  LogError = 16,
  LogUserLine = 32,  // a caller's own line, written unchanged
};

enum LogLevel : int32_t {
  LogLevelOff = 0,
  LogLevelNormal = 1,
  LogLevelDebug = 2,
};

// Whether a level writes a message type.
inline constexpr bool LogLevelWrites(int level, int type) {
  if (level == LogLevelDebug) {
    return type == LogApiTrace || type == LogDetail || type == LogError || type == LogUserLine;
  }
  if (level == LogLevelNormal) return type == LogApiTrace || type == LogError || type == LogUserLine;
  return false;
}

}  // namespace orvik::flash
