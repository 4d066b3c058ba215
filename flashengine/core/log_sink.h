#pragma once
// Where the engine's log messages go.  The Logger checks the level and formats the text;
// a sink stores the messages (on Windows: "Flash.log" with its archives) and answers the
// debug-logging permission.  The Logger calls a sink under its lock, one call at a time;
// a sink never calls back into the Logger (its own failures go elsewhere, e.g. "Error.txt").
#include <string>

namespace orvik::flash {

class LogSink {
 public:
  virtual ~LogSink() = default;
  // Stores one message: time stamp, the text (at most 1000 characters), line end.
  virtual void Write(const std::string& text) = 0;
  // Whether log level 2 is allowed (read afresh at every request).
  virtual bool DebugLoggingAllowed() = 0;
  // A new engine object: an existing log becomes an archive; archives are pruned.
  virtual void Start() = 0;
  // Archives the log when it has grown too large; true when it was archived.
  virtual bool ArchiveIfLarge() = 0;
};

// The sink the Logger uses until another is installed: the log file beside the host
// program on Windows, none (messages dropped, no debug permission) elsewhere.
LogSink* DefaultLogSink();

}  // namespace orvik::flash
