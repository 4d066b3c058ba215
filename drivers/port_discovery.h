// Where a request's printer port is: the discovery order of the drivers and the check of a
// port base that the caller names itself.
#pragma once

#include <stdint.h>

#include "driver_frame.h"

namespace orvik::drivers {

// The I/O base of printer port `portNumber` (1, 2, ...), 0 when none: the system
// parallel-port driver first (ports 1 to 4, for drivers that ask it), then the hardware
// description's parallel controller `portNumber` - 1.
uint32_t FindPortBase(const OrvikDriverProfile& profile, const OrvikPortFinder& finder, uint32_t portNumber);

// True when discovery reports `base` for one of the first printer ports.  A port base
// from the caller is taken only then: any other would be port I/O anywhere in the machine.
bool IsPrinterPortBase(const OrvikDriverProfile& profile, const OrvikPortFinder& finder, uint32_t base);

}  // namespace orvik::drivers
