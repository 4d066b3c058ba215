#pragma once
// The record of every transfer on the bus (and of notes), with virtual wire time.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "transfer.h"

namespace orvik::bench {

struct LogEntry {
  uint64_t number = 0;  // transfer number since the last reset, 1-based; 0 for notes
  TransferKind kind = TransferKind::kWrite;
  uint8_t address = 0;
  std::vector<uint8_t> written;  // bytes the master clocked out (all write segments)
  std::vector<uint8_t> read;     // bytes the master received
  size_t readLength = 0;         // bytes the master asked for
  Outcome outcome = Outcome::kOk;
  size_t index = 0;
  uint32_t flags = 0;
  uint32_t addressWidth = 0;     // subaddress length in force on the master's handle
  bool addressWidthSet = false;  // the width was announced since that handle's previous transfer
  uint64_t startNs = 0;
  uint64_t durationNs = 0;
  std::string note;  // notes only

  // "#3 W 41 w=A5 r= ok", "NOTE text"
  std::string Text() const;
};

class TransferLog {
 public:
  explicit TransferLog(size_t limit = 200000) : limit_(limit) {}

  void SetLimit(size_t limit);  // 0 = unlimited
  void Add(LogEntry entry);
  void Clear();

  size_t Size() const { return entries_.size(); }
  const LogEntry& At(size_t index) const { return entries_.at(index); }
  const std::deque<LogEntry>& Entries() const { return entries_; }
  // Every entry's text, one per line ("\n" after each).
  std::string Text() const;

 private:
  size_t limit_;
  std::deque<LogEntry> entries_;
};

std::string HexBytes(const std::vector<uint8_t>& bytes);

}  // namespace orvik::bench
