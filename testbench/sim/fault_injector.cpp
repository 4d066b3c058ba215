/*
 * Keeps the list of armed transfer faults and decides, transfer by transfer, which of them fire.
 * Fire filters each rule by trigger, address, kind and remaining count, then counts the match
 * against skip, and only after that draws on the seeded generator through Chance. The per-fault
 * counters live in the Armed entries, so Hits reports them by the id that Arm handed out.
 */
#include "fault_injector.h"

namespace orvik::bench {
namespace {

bool KindMatches(FaultKindFilter filter, TransferKind kind) {
  switch (filter) {
    case FaultKindFilter::kAny:
      return true;
    case FaultKindFilter::kWrite:
      return kind == TransferKind::kWrite;
    case FaultKindFilter::kRead:
      return kind == TransferKind::kRead;
    case FaultKindFilter::kWriteRead:
      return kind == TransferKind::kWriteRead;
    case FaultKindFilter::kWriteWrite:
      return kind == TransferKind::kWriteWrite;
  }
  // Reached only for a filter value outside the enumeration.
  return false;
}

}  // namespace

uint32_t FaultInjector::Arm(const FaultRule& rule) {
  Armed a;
  a.rule = rule;
  // Ids are never reused: Clear empties the list but leaves nextId_ counting on.
  a.id = nextId_++;
  faults_.push_back(a);
  return a.id;
}

uint64_t FaultInjector::Hits(uint32_t id) const {
  for (const Armed& a : faults_) {
    if (a.id == id) {
      return a.hits;
    }
  }
  return 0;
}

bool FaultInjector::Chance(double probability) {
  // A certain fault skips the draw, so the generator advances only for chance-driven faults.
  if (probability >= 1.0) {
    return true;
  }
  // 53 random bits as a fraction in [0, 1): the same sequence on every platform.
  const double draw = static_cast<double>(random_() >> 11) * (1.0 / 9007199254740992.0);
  // Probability 0 never fires, yet it still consumes one draw.
  return draw < probability;
}

std::vector<FaultRule> FaultInjector::Fire(uint64_t transferNumber, uint8_t address, TransferKind kind) {
  std::vector<FaultRule> fired;
  for (Armed& a : faults_) {
    const FaultRule& s = a.rule;
    if (s.effect == FaultEffect::kStuck) {
      continue;
    }
    if (s.trigger == FaultTrigger::kTransfer && s.transfer != transferNumber) {
      continue;
    }
    if (s.address >= 0 && s.address != address) {
      continue;
    }
    if (!KindMatches(s.kind, kind)) {
      continue;
    }
    // An exhausted fault stops here, before matched advances.
    if (s.count != 0 && a.hits >= s.count) {
      continue;
    }
    // matched counts the transfers that passed every filter; with skip 2 the first two are let
    // through and the third may fire. A failed chance draw still uses up a match, so the fault
    // tries again on the next matching transfer.
    ++a.matched;
    if (a.matched <= s.skip) {
      continue;
    }
    if (!Chance(s.probability)) {
      continue;
    }
    ++a.hits;
    fired.push_back(s);
  }
  return fired;
}

}  // namespace orvik::bench
