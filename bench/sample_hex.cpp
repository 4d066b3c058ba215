// Writes a sample HEX file of a memory variant (1 N1, 2 N2 128K, 3 N2 256K) for the demo.
#include <cstdio>
#include <cstdlib>

#include "fixture/hex_image.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: sample_hex <memory variant 1..3> <file>\n");
    return 2;
  }
  const int variant = std::atoi(argv[1]);
  if (variant < 1 || variant > 3) return 2;
  const auto image = orvik::fixture::MakeHexImage(variant, 2026, 80);
  return orvik::fixture::WriteTextFile(argv[2], image.hexText) ? 0 : 1;
}
