/*
 * Keeps a bounded, oldest-first record of log entries and renders each one as a line of text, with
 * the written and read bytes in hex.
 */
#include "transfer_log.h"

namespace orvik::bench {

// Writes two upper-case digits per byte with no separators; empty input gives an empty text.
std::string HexBytes(const std::vector<uint8_t>& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    text += digits[b >> 4];
    text += digits[b & 0x0F];
  }
  return text;
}

std::string LogEntry::Text() const {
  if (kind == TransferKind::kNote) {
    return "NOTE " + note;
  }
  // The address prints in decimal, because std::to_string receives the uint8_t promoted to an
  // integer.
  std::string line = "#" + std::to_string(number) + " " + TransferKindName(kind) + " " +
                     std::to_string(address) + " w=" + HexBytes(written) + " r=" + HexBytes(read) + " " +
                     OutcomeName(outcome);
  // The index is shown only where Outcome gives it a meaning; kFlagFaulted is never printed.
  if (outcome == Outcome::kNackData || outcome == Outcome::kShortRead) {
    line += "@" + std::to_string(index);
  }
  if (flags & kFlagDropped) {
    line += " dropped";
  }
  if (flags & kFlagCorrupted) {
    line += " corrupted";
  }
  return line;
}

void TransferLog::SetLimit(size_t limit) {
  limit_ = limit;
  // Lowering the limit drops the oldest entries at once.
  while (limit_ != 0 && entries_.size() > limit_) {
    entries_.pop_front();
  }
}

void TransferLog::Add(LogEntry entry) {
  entries_.push_back(std::move(entry));
  // One pop is enough, because SetLimit keeps the size within the limit and each Add grows it by
  // one.
  if (limit_ != 0 && entries_.size() > limit_) {
    entries_.pop_front();
  }
}

void TransferLog::Clear() {
  entries_.clear();
}

std::string TransferLog::Text() const {
  std::string all;
  for (const LogEntry& e : entries_) {
    all += e.Text();
    all += '\n';
  }
  return all;
}

}  // namespace orvik::bench
