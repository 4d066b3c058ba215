// Writes the demo's sample of a device type into a folder (sample.hex, bench.cfg and, for
// the ROM family, expect-<area>.bin) and prints the family and the memory variant.
#include <cstdio>
#include <cstdlib>

#include "demo_sample.h"

int main(int argc, char** argv) {
  orvik::demo::DemoSample sample;
  if (argc != 3 || !orvik::demo::MakeDemoSample(std::atoi(argv[1]), sample)) {
    std::fprintf(stderr, "usage: demo_sample <device type 1..21> <folder>\n");
    return 2;
  }
  if (!orvik::demo::WriteDemoSample(sample, argv[2])) {
    std::fprintf(stderr, "demo_sample: cannot write into %s\n", argv[2]);
    return 1;
  }
  std::printf("%s %s\n", sample.family == orvik::kMcmDeviceFamilyRom ? "rom" : "flash",
              sample.variantName.c_str());
  return 0;
}
