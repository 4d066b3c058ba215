/*
 * Keeps one process-wide logger state: the level, which is read without the lock, and the
 * installed sink, which is used only under the lock. Log, LogV and LogText check the level, cut
 * the text to at most 1000 characters and pass it to Store, which writes it to the installed sink
 * or else to the default one. SetLevel asks the sink for debug permission and confirms the
 * resulting level with an API-trace line. Start sets level 0 before the sink archives the old log.
 */
#include "logger.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

#include "flash_error_number.h"
#include "flash_util.h"

namespace orvik::flash {

#ifndef _WIN32
// Builds without the Windows log file keep no log unless a sink is installed.
LogSink* DefaultLogSink() {
  return nullptr;
}
#endif

namespace {

struct LoggerState {
  // Covers a whole message write and the archive steps, so messages of several threads
  // never interleave and no message goes into a file being renamed.
  std::mutex lock;
  // Atomic so that the level checks in LogV, LogText and Level can read it without taking the
  // lock.
  std::atomic<int> level{kLogLevelOff};
  LogSink* installed = nullptr;

  // A null installed sink falls back to the default, which may itself be null, so every caller
  // checks the result for null.
  LogSink* Sink() { return installed ? installed : DefaultLogSink(); }
};

void LogUtilityError(const std::string& line);

LoggerState& State() {
  // Both statics are initialised once, on the first use of the state, so the utilities' error hook
  // is registered before any message is stored.
  static LoggerState state;
  // The engine utilities report their errors through the log.
  static const bool hooked = (FlashUtil::SetErrorLog(&LogUtilityError), true);
  (void)hooked;
  return state;
}

void LogUtilityError(const std::string& line) {
  // The line is stored as plain text, never used as a format, and passes the same level check as
  // any error, so it is dropped at level 0.
  Logger::LogText(kLogError, line);
}

void Store(const std::string& text) {
  LoggerState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  if (LogSink* sink = state.Sink()) sink->Write(text);
}

}  // namespace

void Logger::Log(LogMessageType type, const char* format, ...) {
  va_list args;
  va_start(args, format);
  LogV(type, format, args);
  va_end(args);
}

void Logger::LogV(LogMessageType type, const char* format, va_list args) {
  // The level is checked before formatting, so a dropped message costs no vsnprintf call.
  if (!LogLevelWrites(State().level.load(), type) || format == nullptr) return;
  std::string text;
  if (FormatV(&text, format, args)) Store(text);
}

bool Logger::FormatV(std::string* out, const char* format, va_list args) {
  char text[kMaxMessageLength + 1];
  // vsnprintf gives the length the full text would need: a 1500-character message returns 1500,
  // the buffer holds the first 1000 plus the terminator, and the min below keeps 1000.
  const int length = std::vsnprintf(text, sizeof text, format, args);
  // A negative result means the format could not be applied; *out is left unchanged.
  if (length < 0) return false;
  out->assign(text, std::min<size_t>(static_cast<size_t>(length), kMaxMessageLength));
  return true;
}

std::string Logger::Format(const char* format, ...) {
  std::string text;
  va_list args;
  va_start(args, format);
  FormatV(&text, format, args);
  va_end(args);
  return text;
}

void Logger::LogText(LogMessageType type, const std::string& text) {
  if (!LogLevelWrites(State().level.load(), type)) return;
  Store(text.substr(0, kMaxMessageLength));
}

int Logger::SetLevel(int level) {
  LoggerState& state = State();
  int result = flash_error::kNone;
  if (level < kLogLevelOff || level > kLogLevelDebug) {
    Log(kLogError, "The specified loglevel %i is not supported.", level);
    result = flash_error::kLogLevelUndefined;
  } else if (level == kLogLevelDebug) {
    bool allowed = false;
    {
      // The permission is read under the lock because the sink is called one call at a time.
      std::lock_guard<std::mutex> guard(state.lock);
      if (LogSink* sink = state.Sink()) allowed = sink->DebugLoggingAllowed();
    }
    // Without permission, a request for level 2 still switches logging on at level 1.
    state.level = allowed ? kLogLevelDebug : kLogLevelNormal;
    if (!allowed) result = flash_error::kDebugLoggingNotAllowed;
  } else {
    state.level = level;
  }
  // After an unsupported level the unchanged previous level decides whether the confirmation is
  // written; level 0 writes none.
  const int now = state.level.load();
  if (now == kLogLevelNormal || now == kLogLevelDebug) {
    Log(kLogApiTrace, "The level of the internal logging mechanism is set to logmode: %i", now);
  }
  return result;
}

int Logger::Level() {
  return State().level.load();
}

void Logger::Start() {
  SetLevel(kLogLevelOff);
  LoggerState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  if (LogSink* sink = state.Sink()) sink->Start();
}

bool Logger::ArchiveIfLarge() {
  LoggerState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  LogSink* sink = state.Sink();
  return sink != nullptr && sink->ArchiveIfLarge();
}

LogSink* Logger::SetSink(LogSink* sink) {
  LoggerState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  // Gives the effective sink, so the default is returned when none was installed.
  LogSink* previous = state.Sink();
  state.installed = sink;
  return previous;
}

}  // namespace orvik::flash
