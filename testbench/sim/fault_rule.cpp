/*
 * Turns the text form of a fault, "Key=Value; Key=Value", into a FaultRule. SplitKeyValues cuts
 * the text into trimmed pairs, and ParseFaultRule reads them in order, mapping words through the
 * name tables and numbers through Number with a per-key upper bound. Requirements that span keys
 * are checked only after every pair is read, so keys may come in any order, and a later duplicate
 * key overwrites the earlier one. Both functions report the first problem in error and stop there.
 */
#include "fault_rule.h"

#include "bench_number.h"

namespace orvik::bench {
namespace {

struct NamedTrigger {
  const char* name;
  FaultTrigger value;
};
struct NamedKind {
  const char* name;
  FaultKindFilter value;
};
struct NamedEffect {
  const char* name;
  FaultEffect value;
};

// Names must be lower case, because LookUp lower-cases the configured word before comparing.
const NamedTrigger kTriggers[] = {{"transfer", FaultTrigger::kTransfer},
                                  {"address", FaultTrigger::kAddress},
                                  {"always", FaultTrigger::kAlways}};
const NamedKind kKinds[] = {{"any", FaultKindFilter::kAny},
                            {"write", FaultKindFilter::kWrite},
                            {"read", FaultKindFilter::kRead},
                            {"writeread", FaultKindFilter::kWriteRead},
                            {"writewrite", FaultKindFilter::kWriteWrite}};
const NamedEffect kEffects[] = {
    {"nack-address", FaultEffect::kNackAddress}, {"nack-byte", FaultEffect::kNackByte},
    {"short-read", FaultEffect::kShortRead},     {"drop-write", FaultEffect::kDropWrite},
    {"flip-bits", FaultEffect::kFlipBits},       {"stuck", FaultEffect::kStuck}};

// Case-insensitive search of a name table; on a miss, value is left untouched and false is
// returned.
template <typename Table, typename Value>
bool LookUp(const Table& table, const std::string& word, Value& value) {
  const std::string w = LowerCase(word);
  for (const auto& entry : table) {
    if (w == entry.name) {
      value = entry.value;
      return true;
    }
  }
  return false;
}

// Accepts text only if it parses as an unsigned number no greater than max; key is used only in
// the message, so callers pass it in the spelling users see.
bool Number(const std::string& key, const std::string& text, uint64_t max, uint64_t& value,
            std::string& error) {
  if (!ParseUnsigned(text, value) || value > max) {
    error = "fault key " + key + ": bad number '" + text + "'";
    return false;
  }
  return true;
}

}  // namespace

bool ParseFaultRule(const KeyValues& pairs, FaultRule& rule, std::string& error) {
  // Built in a local copy that starts from the FaultRule defaults, so rule is written only when
  // the whole text is valid.
  FaultRule s;
  bool haveTransfer = false;
  bool haveEffect = false;
  for (const auto& [rawKey, value] : pairs) {
    const std::string key = LowerCase(rawKey);
    uint64_t n = 0;
    if (key == "name") {
      s.name = value;
    } else if (key == "trigger") {
      if (!LookUp(kTriggers, value, s.trigger)) {
        error = "fault key Trigger: unknown trigger '" + value + "'";
        return false;
      }
    } else if (key == "transfer") {
      if (!Number("Transfer", value, UINT64_MAX, n, error)) return false;
      s.transfer = n;
      haveTransfer = true;
    } else if (key == "address") {
      // A 7-bit bus address, 0 to 127; without this key the default -1 stays, meaning any address.
      if (!Number("Address", value, 127, n, error)) return false;
      s.address = static_cast<int>(n);
    } else if (key == "kind") {
      if (!LookUp(kKinds, value, s.kind)) {
        error = "fault key Kind: unknown kind '" + value + "'";
        return false;
      }
    } else if (key == "skip") {
      if (!Number("Skip", value, UINT64_MAX, n, error)) return false;
      s.skip = n;
    } else if (key == "count") {
      if (!Number("Count", value, UINT64_MAX, n, error)) return false;
      s.count = n;
    } else if (key == "probability") {
      if (!ParseProbability(value, s.probability)) {
        error = "fault key Probability: bad value '" + value + "' (0..1)";
        return false;
      }
    } else if (key == "effect") {
      if (!LookUp(kEffects, value, s.effect)) {
        error = "fault key Effect: unknown effect '" + value + "'";
        return false;
      }
      haveEffect = true;
    } else if (key == "byte") {
      if (!Number("Byte", value, 1u << 20, n, error)) return false;
      s.byte = static_cast<size_t>(n);
    } else if (key == "mask") {
      // Up to 32 bits are accepted, but the flip-bits check below looks only at the low byte, so a
      // mask of 0x100 is rejected there.
      if (!Number("Mask", value, 0xFFFFFFFFull, n, error)) return false;
      s.mask = static_cast<uint32_t>(n);
    } else if (key == "area") {
      s.area = LowerCase(value);
    } else if (key == "offset") {
      if (!Number("Offset", value, 1u << 30, n, error)) return false;
      s.offset = static_cast<size_t>(n);
    } else if (key == "value") {
      // Only 0 or 1 is accepted.
      if (!Number("Value", value, 1, n, error)) return false;
      s.value = n != 0;
    } else {
      error = "unknown fault key '" + rawKey + "'";
      return false;
    }
  }
  if (!haveEffect) {
    error = "fault without Effect";
    return false;
  }
  // Transfer numbers start at 1, so Transfer=0 could never match; with no Trigger key, the default
  // kAlways needs no Transfer.
  if (s.trigger == FaultTrigger::kTransfer && (!haveTransfer || s.transfer == 0)) {
    error = "fault with Trigger=transfer needs Transfer=n (n >= 1)";
    return false;
  }
  if (s.trigger == FaultTrigger::kAddress && s.address < 0) {
    error = "fault with Trigger=address needs Address";
    return false;
  }
  // I2cBus::ArmFault places a stuck fault into a chip cell and needs both the chip address and the
  // area name for that.
  if (s.effect == FaultEffect::kStuck && (s.address < 0 || s.area.empty())) {
    error = "stuck fault needs Address and Area";
    return false;
  }
  if (s.effect == FaultEffect::kFlipBits && (s.mask & 0xFF) == 0) {
    error = "flip-bits fault needs a non-zero 8-bit Mask";
    return false;
  }
  rule = s;
  return true;
}

bool SplitKeyValues(const std::string& text, KeyValues& pairs, std::string& error) {
  pairs.clear();
  size_t pos = 0;
  // The <= makes the text after the last ';' get processed; empty text, empty parts and a trailing
  // ';' produce no pair.
  while (pos <= text.size()) {
    size_t end = text.find(';', pos);
    if (end == std::string::npos) {
      end = text.size();
    }
    const std::string part = Trim(text.substr(pos, end - pos));
    if (!part.empty()) {
      // Splits at the first '=', so a value may itself contain '='; an empty key such as "=3"
      // passes here and is left for ParseFaultRule to reject.
      const size_t eq = part.find('=');
      if (eq == std::string::npos) {
        // pairs keeps the pairs read before the bad part.
        error = "'" + part + "' is not Key=Value";
        return false;
      }
      pairs.emplace_back(Trim(part.substr(0, eq)), Trim(part.substr(eq + 1)));
    }
    pos = end + 1;
  }
  return true;
}

}  // namespace orvik::bench
