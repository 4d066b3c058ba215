#pragma once
// One armed fault: when it fires (trigger, filters, seeded chance) and what it does.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orvik::bench {

enum class FaultTrigger { kTransfer, kAddress, kAlways };
enum class FaultKindFilter { kAny, kWrite, kRead, kWriteRead, kWriteWrite };
enum class FaultEffect { kNackAddress, kNackByte, kShortRead, kDropWrite, kFlipBits, kStuck };

struct FaultRule {
  std::string name;
  FaultTrigger trigger = FaultTrigger::kAlways;
  uint64_t transfer = 0;  // Transfer trigger: n-th transfer since the log reset (1-based)
  int address = -1;       // -1: any address
  FaultKindFilter kind = FaultKindFilter::kAny;
  uint64_t skip = 0;   // matching transfers let through first
  uint64_t count = 1;  // firings; 0 = unlimited
  double probability = 1.0;
  FaultEffect effect = FaultEffect::kNackAddress;
  size_t byte = 0;       // NackByte: data byte; FlipBits: read byte; ShortRead: bytes delivered
  uint32_t mask = 0x01;  // FlipBits, Stuck
  std::string area;      // Stuck
  size_t offset = 0;     // Stuck
  bool value = false;    // Stuck: level of the stuck bits
};

using KeyValues = std::vector<std::pair<std::string, std::string>>;

// Builds a fault from "Key=Value" pairs (keys case-insensitive; see the bench README).
// On failure returns false and says why in `error`.
bool ParseFaultRule(const KeyValues& pairs, FaultRule& rule, std::string& error);
// Splits "Key=Value; Key=Value" into pairs; false on a part without '='.
bool SplitKeyValues(const std::string& text, KeyValues& pairs, std::string& error);

}  // namespace orvik::bench
