/*
 * Turns a printer port number into an I/O base and checks a caller-named base against the same
 * discovery. Both use the finder seam's parallel-driver lookup, when the profile asks for it, and
 * its hardware-description lookup. A base whose three registers would not fit in the 16-bit I/O
 * space counts as 0.
 */
#include "port_discovery.h"

#include "request_limits.h"

namespace orvik::drivers {

namespace {
constexpr uint32_t kParallelDriverPorts = 4;  // "\Device\ParallelPort0" .. 3
}

namespace {
// 0xFFFD is the highest base whose registers up to base + 2 fit. A base of 0xFFFE maps to 0,
// meaning no port.
constexpr uint32_t kHighestPortBase = 0xFFFF - 2;  // the three registers lie in the 16-bit I/O space

uint32_t InIoSpace(uint32_t base) {
  return base <= kHighestPortBase ? base : 0;
}
}  // namespace

uint32_t FindPortBase(const OrvikDriverProfile& profile, const OrvikPortFinder& finder, uint32_t portNumber) {
  if (profile.asksParallelPortDriver && portNumber >= 1 && portNumber <= kParallelDriverPorts) {
    uint32_t base = InIoSpace(finder.ParallelDriverBase(finder.context, portNumber));
    if (base != 0) return base;
  }
  if (portNumber == 0) return 0;  // there is no controller -1
  return InIoSpace(finder.HardwareDescriptionBase(finder.context, portNumber - 1));
}

bool IsPrinterPortBase(const OrvikDriverProfile& profile, const OrvikPortFinder& finder, uint32_t base) {
  if (base == 0 || base != InIoSpace(base)) return false;
  // Compares against ports 1 to 8 from both sources, so a base found by either one is accepted.
  for (uint32_t port = 1; port <= kPrinterPortsChecked; ++port) {
    if (profile.asksParallelPortDriver && port <= kParallelDriverPorts &&
        finder.ParallelDriverBase(finder.context, port) == base) {
      return true;
    }
    if (finder.HardwareDescriptionBase(finder.context, port - 1) == base) return true;
  }
  return false;
}

}  // namespace orvik::drivers
