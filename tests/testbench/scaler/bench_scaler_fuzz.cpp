// The scaler takes any sequence of transfers at its three addresses without crashing, with
// either loader level (level 2 runs whatever code was uploaded).
//
// Each configuration's scaler is built once and returned to as built before every input
// (Scaler::RestoreAsBuilt), so every input still meets a scaler exactly as new, without
// making its memories anew (up to 256 KB of flash, 64 KB of code memory and, at level 2,
// 128 KB of 8051 memory).  The bus is new for every input.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_config.h"
#include "i2c_bus.h"
#include "jedec_flash_family.h"
#include "scaler_ports.h"

using namespace orvik::bench;

namespace {

struct ScalerRig {
  BenchConfig config;
  std::shared_ptr<Scaler> scaler;
};

std::string ConfigText(uint8_t levelAndVariant, const JedecFlashFamily& family) {
  return std::string("[Bus]\nClock=wire\n[Chip 0x4B]\nModel=scaler\nVariant=") +
         ((levelAndVariant & 1) ? "m" : "c") + "\nLoader=" + ((levelAndVariant & 2) ? "2" : "1") +
         "\nFlash=" + family.name + "\nProgramUs=1\nChipEraseUs=100\nSectorEraseUs=50\nCoreCycleNs=10000\n";
}

// The scaler of this configuration as built, or null when the configuration does not parse.
ScalerRig* RigFor(const std::string& text) {
  static std::map<std::string, std::unique_ptr<ScalerRig>> rigs;
  std::unique_ptr<ScalerRig>& rig = rigs[text];
  if (!rig) {
    auto made = std::make_unique<ScalerRig>();
    std::string error;
    if (!ParseBenchConfig(text, made->config, error) || made->config.chips.size() != 1) return nullptr;
    made->scaler = std::make_shared<Scaler>(made->config.chips[0].scaler);
    rig = std::move(made);
  } else {
    rig->scaler->RestoreAsBuilt();
  }
  return rig.get();
}

// The bus as BuildBench puts the configuration on it, with the scaler's three ports.
void AttachScaler(const ScalerRig& rig, I2cBus& bus) {
  const BenchConfig& c = rig.config;
  bus.Faults().SetSeed(c.bus.seed);
  bus.SetTiming(WireTiming{c.bus.busFreeNs});
  bus.Log().SetLimit(static_cast<size_t>(c.bus.logLimit));
  const ScalerSettings& settings = c.chips[0].scaler;
  bus.Attach(kLoaderSlaveAddress, std::make_unique<ScalerPort>(rig.scaler, ScalerPortKind::kLoader));
  if (settings.detectAddress >= 0) {
    bus.Attach(static_cast<uint8_t>(settings.detectAddress),
               std::make_unique<ScalerPort>(rig.scaler, ScalerPortKind::kDetect));
  }
  bus.Attach(c.chips[0].address, std::make_unique<ScalerPort>(rig.scaler, ScalerPortKind::kIsp));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The families up to 256 KB (a larger array only costs time here).
  static const std::vector<const JedecFlashFamily*> kFamilies = [] {
    std::vector<const JedecFlashFamily*> f;
    for (const JedecFlashFamily& family : JedecFlashFamilies()) {
      if (family.bytes <= 0x40000) f.push_back(&family);
    }
    return f;
  }();
  ScalerRig* rig = RigFor(ConfigText(data[0], *kFamilies[data[1] % kFamilies.size()]));
  if (rig == nullptr) return 0;
  I2cBus bus;
  AttachScaler(*rig, bus);
  static const uint8_t kAddresses[] = {0x4B, 0x37, 0x3B, 0x4B};
  size_t i = 2;
  for (int transfers = 0; i + 1 < size && transfers < 64; ++transfers) {
    const uint8_t op = data[i++];
    const size_t length = data[i++] % 64;
    TransferRequest r;
    r.address = kAddresses[op & 3];
    r.kind = (op & 4) ? TransferKind::kRead : ((op & 8) ? TransferKind::kWriteRead : TransferKind::kWrite);
    for (size_t k = 0; k < length && i < size; ++k) r.write.push_back(data[i++]);
    r.readLength = (op >> 4) + 1;
    r.bitrate = 1000000;  // short transfers: the core runs a few hundred cycles between them
    if (r.kind == TransferKind::kRead) r.write.clear();
    bus.Transfer(r);
  }
  return 0;
}
