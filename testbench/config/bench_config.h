#pragma once
// The bench configuration ("bench.cfg"): bus settings, chips at addresses, faults.

#include <cstdint>
#include <string>
#include <vector>

#include "fault_rule.h"
#include "flash_tv_chip.h"
#include "register_ram_chip.h"
#include "rom_tv_chip.h"
#include "scaler.h"

namespace orvik::bench {

struct BusSettings {
  uint32_t bitrate = 100000;  // bit/s of new handles
  uint64_t busFreeNs = 4700;
  bool hostClock = true;       // Clock=host
  uint64_t logLimit = 200000;  // 0 = unlimited
  uint32_t maxTransfer = 32752;
  uint32_t portKind = 0;  // I2cGetDriverMetrics index 0: 0 printer port, 1 serial port, 2 no port
  uint32_t minBitrate = 1000;
  uint32_t maxBitrate = 1000000;
  uint64_t seed = 1;
};

enum class ChipModel { kFlash, kRom, kRam, kScaler };

struct StuckSpec {
  std::string area;
  size_t offset = 0;
  uint32_t mask = 0;
  bool value = false;
};

struct ChipConfig {
  uint8_t address = 0;
  ChipModel model = ChipModel::kFlash;
  FlashChipSettings flash;
  RomChipSettings rom;
  RegisterRamSettings ram;
  ScalerSettings scaler;  // the section's address is the ISP slave's
  std::vector<StuckSpec> stuck;
};

struct BenchConfig {
  BusSettings bus;
  std::vector<ChipConfig> chips;
  std::vector<FaultRule> faults;
};

// The configuration without a file: a flash-family chip (N2_256K) at 41, nothing else.
BenchConfig DefaultBenchConfig();
// Reads a configuration text; false with the reason (and line) in `error`.
bool ParseBenchConfig(const std::string& text, BenchConfig& config, std::string& error);
// Reads a "area:offset:mask:value, ..." list of stuck bits.
bool ParseStuckList(const std::string& text, std::vector<StuckSpec>& stuck, std::string& error);

}  // namespace orvik::bench
