#pragma once
// The operation log on disk (Windows): "Flash.log" in the host program's directory, its
// numbered archives "Flash001.ALF", ... beside it, and "Error.txt" in the current
// directory for the log's own failures.  Used through the Logger (logger.h).
#include <string>

#include "log_archive.h"
#include "log_sink.h"

namespace orvik::flash {

// The registry value that allows log level 2: a first data byte of 1 (a DWORD 1).
constexpr const char* kDebugLoggingKey = "SOFTWARE\\Dravina Rurevozovurori\\I2C Tirvel\\ORVIK";
constexpr const char* kDebugLoggingValue = "DebugLogging";

class LogFile : public LogSink {
 public:
  // `directory` without a trailing backslash.
  explicit LogFile(std::string directory);

  // Opens the log (created when missing), appends time stamp, text and line end, closes it.
  void Write(const std::string& text) override;
  // The local-machine value "DebugLogging", read into 32 bytes, first byte 1.
  bool DebugLoggingAllowed() override;
  // An existing log, whatever its size, becomes the next archive; then pruning.
  void Start() override;
  // A log above 102400 bytes becomes the next archive, then pruning; true when archived.
  bool ArchiveIfLarge() override;

  std::string LogPath() const { return directory_ + "\\" + kLogFileName; }
  const std::string& Directory() const { return directory_; }

 private:
  // Renames the log to the next archive; gives the archive's name, empty when that failed.
  std::string Archive();
  void Prune(const std::string& keep);

  std::string directory_;
};

// Replaces "Error.txt" in the current directory with one report (at most 1000 characters,
// written unchanged).  A report that cannot be written is dropped.
void WriteLogErrorReport(const std::string& text);

}  // namespace orvik::flash
