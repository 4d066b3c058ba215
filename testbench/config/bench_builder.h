#pragma once
// Puts a configuration onto a bus: timing, log limit, seed, chips with their stuck bits, faults.

#include <string>

#include "bench_config.h"
#include "i2c_bus.h"

namespace orvik::bench {

// Replaces the bus's chips and faults and empties its log.  False (with the reason) when a
// stuck bit or fault does not fit its chip; the bus then holds what was built so far.
bool BuildBench(const BenchConfig& config, I2cBus& bus, std::string& error);

}  // namespace orvik::bench
