#pragma once
// Checks a recorded edge list against the I2C standard-mode timing rules and measures the
// bit rate achieved.

#include <cstdint>
#include <string>
#include <vector>

#include "wire_bus.h"

namespace orvik::bench {

struct StandardModeRules {
  uint64_t tLow = 4700, tHigh = 4000, tSuDat = 250, tSuSta = 4700, tHdSta = 4000, tSuSto = 4000, tBuf = 4700;
};

struct TimingReport {
  std::vector<std::string> violations;  // one line per broken rule instance
  uint64_t starts = 0, stops = 0, clockPulses = 0;
  double meanClockPeriodNs = 0;  // SCL rise to rise within bytes
};

TimingReport CheckStandardMode(const std::vector<WireEdge>& edges, const StandardModeRules& rules = {});

}  // namespace orvik::bench
