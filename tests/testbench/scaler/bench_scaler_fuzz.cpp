// The scaler takes any sequence of transfers at its three addresses without crashing, with
// either loader level (level 2 runs whatever code was uploaded).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench_builder.h"
#include "bench_config.h"
#include "jedec_flash_family.h"

using namespace orvik::bench;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The families up to 256 KB (a larger array only costs time here).
  std::vector<const JedecFlashFamily*> families;
  for (const JedecFlashFamily& f : JedecFlashFamilies()) {
    if (f.bytes <= 0x40000) families.push_back(&f);
  }
  const std::string config = std::string("[Bus]\nClock=wire\n[Chip 0x4B]\nModel=scaler\nVariant=") +
                             ((data[0] & 1) ? "m" : "c") + "\nLoader=" + ((data[0] & 2) ? "2" : "1") +
                             "\nFlash=" + families[data[1] % families.size()]->name +
                             "\nProgramUs=1\nChipEraseUs=100\nSectorEraseUs=50\nCoreCycleNs=10000\n";
  BenchConfig c;
  std::string error;
  I2cBus bus;
  if (!ParseBenchConfig(config, c, error) || !BuildBench(c, bus, error)) return 0;
  static const uint8_t addresses[] = {0x4B, 0x37, 0x3B, 0x4B};
  size_t i = 2;
  for (int transfers = 0; i + 1 < size && transfers < 64; ++transfers) {
    const uint8_t op = data[i++];
    const size_t length = data[i++] % 64;
    TransferRequest r;
    r.address = addresses[op & 3];
    r.kind = (op & 4) ? TransferKind::Read : ((op & 8) ? TransferKind::WriteRead : TransferKind::Write);
    for (size_t k = 0; k < length && i < size; ++k) r.write.push_back(data[i++]);
    r.readLength = (op >> 4) + 1;
    r.bitrate = 1000000;  // short transfers: the core runs a few hundred cycles between them
    if (r.kind == TransferKind::Read) r.write.clear();
    bus.Transfer(r);
  }
  return 0;
}
