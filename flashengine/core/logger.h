#pragma once
// The engine's operation log, one per process, shared by every engine object.
//
//   Logger::Log(kLogError, "Unable to read the Hexfile: %s", path.c_str());
//
// Messages whose type the process-wide level does not write are dropped before they are
// formatted.  A text is cut to its first 1000 characters.  Nothing of the log is reported
// to callers.
#include <cstdarg>
#include <string>

#include "log_message_type.h"
#include "log_sink.h"

#if defined(__GNUC__)
#define ORVIK_LOG_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define ORVIK_LOG_FORMAT(fmt, args)
#endif

namespace orvik::flash {

class Logger {
 public:
  static constexpr size_t kMaxMessageLength = 1000;

  // Formats and writes one message of the type when the level writes it.
  static void Log(LogMessageType type, const char* format, ...) ORVIK_LOG_FORMAT(2, 3);
  static void LogV(LogMessageType type, const char* format, va_list args);
  // Writes the text unchanged (never used as a format); user lines go this way.
  static void LogText(LogMessageType type, const std::string& text);

  // A message formatted as the log formats it: cut to its first kMaxMessageLength
  // characters.  FormatV gives false (and leaves *out) when the format cannot be applied;
  // Format gives an empty text then.
  static bool FormatV(std::string* out, const char* format, va_list args);
  static std::string Format(const char* format, ...) ORVIK_LOG_FORMAT(1, 2);

  // 0 for levels 0 and 1 and for 2 with the debug-logging permission; 63 when 2 is asked
  // without it (the level becomes 1); 66 for any other level (the level stays).
  static int SetLevel(int level);
  static int Level();

  // A new engine object: level 0, an existing log archived, archives pruned.
  static void Start();
  // The method frame's check after an interface method.
  static bool ArchiveIfLarge();

  // Installs another sink (tests); null restores the default.  Gives the previous one.
  static LogSink* SetSink(LogSink* sink);
};

}  // namespace orvik::flash
