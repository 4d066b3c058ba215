/*
 * Turns a parsed bench configuration into a live bus. It empties the bus, applies the seed, timing
 * and log limit, then attaches each chip and arms its stuck bits, and finally arms the fault
 * rules. A scaler becomes up to three ScalerPort objects sharing one Scaler, so it can take three
 * addresses where every other model takes one. The first stuck bit or fault that fails stops the
 * build with a message.
 */
#include "bench_builder.h"

#include <memory>

#include "scaler_ports.h"

namespace orvik::bench {
namespace {

// Returns null for the scaler model; BuildBench never calls this for a scaler because AttachScaler
// builds that chip.
std::unique_ptr<BenchChip> MakeChip(const ChipConfig& c) {
  switch (c.model) {
    case ChipModel::kFlash:
      return std::make_unique<FlashTvChip>(c.flash);
    case ChipModel::kRom:
      return std::make_unique<RomTvChip>(c.rom);
    case ChipModel::kRam:
      return std::make_unique<RegisterRamChip>(c.ram);
    case ChipModel::kScaler:
      break;  // three ports, see attachScaler
  }
  return nullptr;
}

// Puts the scaler's detection device and loader slave on the bus and returns its ISP slave.
std::unique_ptr<BenchChip> AttachScaler(uint8_t address, const ScalerSettings& settings, I2cBus& bus) {
  // Every port made below holds this same Scaler object.
  auto scaler = std::make_shared<Scaler>(settings);
  bus.Attach(kLoaderSlaveAddress, std::make_unique<ScalerPort>(scaler, ScalerPortKind::kLoader));
  if (settings.detectAddress >= 0) {
    bus.Attach(static_cast<uint8_t>(settings.detectAddress),
               std::make_unique<ScalerPort>(scaler, ScalerPortKind::kDetect));
  }
  return std::make_unique<ScalerPort>(scaler, ScalerPortKind::kIsp);
}

}  // namespace

bool BuildBench(const BenchConfig& config, I2cBus& bus, std::string& error) {
  bus.RemoveAll();
  bus.Faults().Clear();
  bus.Faults().SetSeed(config.bus.seed);
  bus.SetTiming(WireTiming{config.bus.busFreeNs});
  bus.Log().SetLimit(static_cast<size_t>(config.bus.logLimit));
  bus.ResetLog();
  for (const ChipConfig& c : config.chips) {
    std::unique_ptr<BenchChip> chip =
        c.model == ChipModel::kScaler ? AttachScaler(c.address, c.scaler, bus) : MakeChip(c);
    // Kept before the move so the stuck bits can be armed on the chip after the bus owns it.
    BenchChip* raw = chip.get();
    bus.Attach(c.address, std::move(chip));
    for (const StuckSpec& s : c.stuck) {
      if (!raw->ArmStuck(s.area, s.offset, s.mask, s.value)) {
        error = "chip at " + std::to_string(c.address) + ": no stuck cell '" + s.area + "' at offset " +
                std::to_string(s.offset) + " (mask " + std::to_string(s.mask) + ")";
        return false;
      }
    }
  }
  for (const FaultRule& f : config.faults) {
    std::string why;
    // Arming that reports zero counts as a failure, with the bus's reason passed on.
    if (bus.ArmFault(f, why) == 0) {
      error = "fault " + f.name + ": " + why;
      return false;
    }
  }
  return true;
}

}  // namespace orvik::bench
