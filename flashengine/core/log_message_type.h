#pragma once
// Message types of the operation log; the process-wide log level decides which are written:
// level 0 nothing, level 1 API trace, errors and user lines, level 2 also details.
#include <cstdint>

namespace orvik::flash {

enum LogMessageType : int32_t {
  kLogApiTrace = 1,  // start and end lines of the interface methods, the level confirmation
  kLogDetail = 2,    // the steps inside the engine
  kLogError = 16,
  kLogUserLine = 32,  // a caller's own line, written unchanged
};

enum LogLevel : int32_t {
  kLogLevelOff = 0,
  kLogLevelNormal = 1,
  kLogLevelDebug = 2,
};

// Whether a level writes a message type.
inline constexpr bool LogLevelWrites(int level, int type) {
  if (level == kLogLevelDebug) {
    return type == kLogApiTrace || type == kLogDetail || type == kLogError || type == kLogUserLine;
  }
  if (level == kLogLevelNormal) return type == kLogApiTrace || type == kLogError || type == kLogUserLine;
  return false;
}

}  // namespace orvik::flash
