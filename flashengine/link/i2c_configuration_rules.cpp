/*
 * Checks an interface name, PC port and bit rate against a fixed table with one rule per interface
 * name, and maps a PC port to the printer port that the bus parameters store.
 */
#include "i2c_configuration_rules.h"

namespace orvik::flash {

namespace {

struct CombinationRule {
  const char* name;
  std::int32_t lowestPort;
  std::int32_t highestPort;
  std::int32_t maxKbit;      // inclusive upper bound
  std::int32_t onlyKbit[2];  // when non-zero: the bit rate must be one of them
};

constexpr CombinationRule kRules[] = {
    {"SingleMaster", 1, 3, 100, {0, 0}},
    {"Zidivo", 0, 0, 400, {100, 400}},
    {"Tracii XL", 0, 0, 1200, {0, 0}},
    {"Mendar", 4, 9, 100, {0, 0}},
};

bool Satisfies(const CombinationRule& rule, std::int32_t port, std::int32_t kbit) {
  if (port < rule.lowestPort || port > rule.highestPort) return false;
  if (kbit > rule.maxKbit) return false;
  // Example: "Zidivo" at 200 kbit/s passes the 400 maximum but is neither 100 nor 400, so it
  // fails.
  if (rule.onlyKbit[0] != 0) return kbit == rule.onlyKbit[0] || kbit == rule.onlyKbit[1];
  return true;
}

}  // namespace

bool IsAllowedI2CCombination(const std::string& interfaceName, std::int32_t pcPort,
                             std::int32_t kbitPerSecond) {
  for (const CombinationRule& rule : kRules) {
    // The first rule whose name matches exactly decides the result, and a name found in no rule is
    // accepted.
    if (interfaceName == rule.name) return Satisfies(rule, pcPort, kbitPerSecond);
  }
  return true;
}

std::int32_t PrinterPortOfPcPort(std::int32_t pcPort) {
  // Example: PC port 4 gives printer port 1 and port 9 gives 6, while ports 0 to 3 pass through
  // unchanged.
  return pcPort >= 4 ? pcPort - 3 : pcPort;
}

}  // namespace orvik::flash
