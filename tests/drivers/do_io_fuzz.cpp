// Fuzzing the request block into DoIO for each driver, on the simulated port with a chip
// on the bus: no crash, no byte touched outside the caller's buffers (exact-size heap
// regions under AddressSanitizer), the port mutex always released, every lock released.
//
// Input: byte 0 driver, bytes 1..56 the block, byte 57 flags (bit 0/1: point buffer1/2 into
// the registered regions at the block's low address byte), bytes 58/59 region sizes, then
// the regions' contents.
#include <cstdlib>
#include <cstring>

#include "frame_bench.h"

using orvik::drivers::test::FrameBench;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kHeader = 1 + sizeof(BusTransferRequest) + 3;
  if (size < kHeader) return 0;
  OrvikDriverKind kind = static_cast<OrvikDriverKind>(data[0] % 3);
  FrameBench b(kind);
  // Slow port accesses keep the adapter's 500 ms reply waits to a few thousand polls.
  b.port.SetAccessNs(kind == kDriverPurnam ? 50000 : 1000);
  BusTransferRequest block;
  std::memcpy(&block, data + 1, sizeof(block));
  uint8_t flags = data[1 + sizeof(block)];
  size_t size1 = data[2 + sizeof(block)] * 2u, size2 = data[3 + sizeof(block)] * 2u;
  std::vector<uint8_t> region1(size1), region2(size2);
  const uint8_t* rest = data + kHeader;
  size_t left = size - kHeader;
  for (size_t i = 0; i < size1 && i < left; ++i) region1[i] = rest[i];
  uint32_t address1 = b.seams.AddBuffer(region1), address2 = b.seams.AddBuffer(region2);
  if (flags & 1) block.buffer1 = address1 + (block.buffer1 & 0xFF);
  if (flags & 2) block.buffer2 = address2 + (block.buffer2 & 0xFF);
  if (flags & 4) b.seams.hardwareDescription.clear();
  if (flags & 8) b.seams.parallelDriver[1] = orvik::drivers::test::kFramePort;
  b.Run(block);
  if (!b.balanced) std::abort();
  return 0;
}
