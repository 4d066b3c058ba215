#pragma once
// The combinations of bus interface, PC port and bit rate that SetI2CConfiguration
// accepts, and how a PC port is stored as the printer port of the bus parameters.

#include <cstdint>
#include <string>

namespace orvik::flash {

// PC ports 0..9 exist; 26 ("The selected PC Port is not valid.") otherwise.
constexpr std::int32_t kLowestPcPort = 0;
constexpr std::int32_t kHighestPcPort = 9;
inline bool IsPcPort(std::int32_t port) {
  return port >= kLowestPcPort && port <= kHighestPcPort;
}

// Names are compared exactly (case included).  A name without a rule passes every
// combination.
//   "SingleMaster"  port 1..3, at most 100 kbit/s
//   "Zidivo"        port 0, exactly 100 or 400 kbit/s
//   "Tracii XL"     port 0, at most 1200 kbit/s
//   "Mendar"        port 4..9, at most 100 kbit/s
bool IsAllowedI2CCombination(const std::string& interfaceName, std::int32_t pcPort,
                             std::int32_t kbitPerSecond);

// Printer port stored for a PC port: ports 0..3 as they are, 4..9 as 1..6.
std::int32_t PrinterPortOfPcPort(std::int32_t pcPort);

}  // namespace orvik::flash
