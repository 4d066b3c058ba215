#include "bench_builder.h"

#include <memory>

#include "scaler_ports.h"

namespace orvik::bench {
namespace {

std::unique_ptr<BenchChip> makeChip(const ChipConfig& c) {
  switch (c.model) {
    case ChipModel::Flash:
      return std::make_unique<FlashTvChip>(c.flash);
    case ChipModel::Rom:
      return std::make_unique<RomTvChip>(c.rom);
    case ChipModel::Ram:
      return std::make_unique<RegisterRamChip>(c.ram);
    case ChipModel::Scaler:
      break;  // three ports, see attachScaler
  }
  return nullptr;
}

// Puts the scaler's detection device and loader slave on the bus and returns its ISP slave.
std::unique_ptr<BenchChip> attachScaler(uint8_t address, const ScalerSettings& settings, I2cBus& bus) {
  auto scaler = std::make_shared<Scaler>(settings);
  bus.attach(kLoaderSlaveAddress, std::make_unique<ScalerPort>(scaler, ScalerPortKind::Loader));
  if (settings.detectAddress >= 0) {
    bus.attach(static_cast<uint8_t>(settings.detectAddress),
               std::make_unique<ScalerPort>(scaler, ScalerPortKind::Detect));
  }
  return std::make_unique<ScalerPort>(scaler, ScalerPortKind::Isp);
}

}  // namespace

bool buildBench(const BenchConfig& config, I2cBus& bus, std::string& error) {
  bus.removeAll();
  bus.faults().clear();
  bus.faults().setSeed(config.bus.seed);
  bus.setTiming(WireTiming{config.bus.busFreeNs});
  bus.log().setLimit(static_cast<size_t>(config.bus.logLimit));
  bus.resetLog();
  for (const ChipConfig& c : config.chips) {
    std::unique_ptr<BenchChip> chip =
        c.model == ChipModel::Scaler ? attachScaler(c.address, c.scaler, bus) : makeChip(c);
    BenchChip* raw = chip.get();
    bus.attach(c.address, std::move(chip));
    for (const StuckSpec& s : c.stuck) {
      if (!raw->armStuck(s.area, s.offset, s.mask, s.value)) {
        error = "chip at " + std::to_string(c.address) + ": no stuck cell '" + s.area + "' at offset " +
                std::to_string(s.offset) + " (mask " + std::to_string(s.mask) + ")";
        return false;
      }
    }
  }
  for (const FaultRule& f : config.faults) {
    std::string why;
    if (bus.armFault(f, why) == 0) {
      error = "fault " + f.name + ": " + why;
      return false;
    }
  }
  return true;
}

}  // namespace orvik::bench
