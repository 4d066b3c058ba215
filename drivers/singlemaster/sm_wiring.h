// The two adapter wirings of the single-master engine: which register bit drives and reads
// each line, how the adapter is recognised and how the bus clean-up treats stretching.
#pragma once

#include <stdint.h>

#include "dual_sm.h"

namespace orvik::drivers {

enum PortRegister : uint8_t { kDataRegister = 0, kStatusRegister = 1, kControlRegister = 2 };

// An output line: the bit of the data or control register and the bit value that pulls
// the line low (the other value leaves it to the pull-up).
struct OutputLine {
  PortRegister reg;
  uint8_t bit;
  uint8_t lowValue;
};

enum class AdapterCheck : uint8_t {
  kStatusPattern,  // status bits 5, 6, 4 read 1, 0, 0
  kClockToggle,    // SCL follows the engine low and high again
};

struct SmWiring {
  OutputLine sclOut;
  OutputLine sdaOut;
  uint8_t sclInBit;  // status register bits; a line reads high when its bit is 1
  uint8_t sdaInBit;
  AdapterCheck adapterCheck;
  bool cleanupIgnoresStretching;  // the clean-up pulses do not wait for a stretching slave
};

const SmWiring& SmWiringOf(OrvikSmWiring wiring);

}  // namespace orvik::drivers
