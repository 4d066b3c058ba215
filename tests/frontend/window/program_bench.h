#pragma once
// The simulated bus inside a running Orvik.exe, reached from a test program through
// bench_probe.dll (which must lie beside the program): chip memory read back, faults armed
// and the bench reset while the program runs.
#include <cstdint>
#include <string>
#include <vector>

#include "orvik_window.h"

namespace orvik::test {

// Loads the probe into the program with the requests (the probe's own request lines); the
// result number of each request, or an empty list when the probe could not be run.
std::vector<uint32_t> RunBenchProbe(const OrvikWindow& window, const std::vector<std::string>& requests);

// A chip's memory as the program's bench holds it; empty when it cannot be read.
std::vector<uint8_t> ChipMemory(const OrvikWindow& window, uint32_t address, const std::string& area,
                                uint32_t offset, uint32_t length);

// One bit of `bytes` (at `baseOffset` in a chip area) that is 0: the place of a stuck-at-1
// bit that programming those bytes must trip over.
struct StuckBit {
  uint32_t offset = 0;
  uint8_t mask = 0;
};
StuckBit ZeroBitIn(const std::vector<uint8_t>& bytes, uint32_t baseOffset);
// The probe request that makes that bit of a chip's area stay 1 from now on.
std::string StuckAtOneRequest(uint32_t address, const std::string& area, const StuckBit& bit);

}  // namespace orvik::test
