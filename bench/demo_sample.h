#pragma once
// The sample of tools/demo for a device type 1..21: a HEX file of the type's own family and
// memory layout, the bench configuration that puts a chip of that family and variant at
// address 41, and for the ROM family the memory the chip must hold afterwards (by bench
// area), which the demo compares with the chip through the bench.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "mcm_device_type.h"

namespace orvik::demo {

struct DemoSample {
  McmDeviceType type = kMcmDeviceTypeUndefined;
  McmDeviceFamily family = kMcmDeviceFamilyNone;
  std::string variantName;  // the bench's name of the chip's memory variant ("rom" for ROM)
  std::string hexText;      // CR LF lines
  std::string benchConfig;  // bench.cfg
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> expectedAreas;  // ROM family
};

// False for a type outside 1..21.
bool MakeDemoSample(McmDeviceType type, DemoSample& sample);

// Writes sample.hex, bench.cfg and expect-<area>.bin into the folder; false when it cannot.
bool WriteDemoSample(const DemoSample& sample, const std::string& folder);

}  // namespace orvik::demo
