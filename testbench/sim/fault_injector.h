#pragma once
// The armed faults of a bus and the seeded generator that decides chance-driven ones.

#include <cstdint>
#include <random>
#include <vector>

#include "fault_rule.h"
#include "transfer.h"

namespace orvik::bench {

class FaultInjector {
 public:
  explicit FaultInjector(uint64_t seed = 1) : random_(seed) {}

  void SetSeed(uint64_t seed) { random_.seed(seed); }
  // Arms a transfer fault; returns its id (1, 2, ...).  Stuck faults are the bus's.
  uint32_t Arm(const FaultRule& rule);
  void Clear() { faults_.clear(); }
  // How often the fault fired; 0 for an unknown id.
  uint64_t Hits(uint32_t id) const;
  size_t ArmedCount() const { return faults_.size(); }

  // The faults that fire on this transfer (their counters advance).
  std::vector<FaultRule> Fire(uint64_t transferNumber, uint8_t address, TransferKind kind);

 private:
  struct Armed {
    FaultRule rule;
    uint32_t id = 0;
    uint64_t matched = 0;
    uint64_t hits = 0;
  };
  bool Chance(double probability);

  std::mt19937_64 random_;
  std::vector<Armed> faults_;
  uint32_t nextId_ = 1;
};

}  // namespace orvik::bench
