/*
 * Builds the demo's sample for one device type and writes it into a folder. MakeDemoSample looks
 * up the type's family. A ROM type gets a ROM image's HEX text, a bench configuration with
 * Model=rom, and the bytes each bench area must hold. A flash type gets a HEX image of its memory
 * variant and a configuration naming that variant. WriteDemoSample then stores these as files.
 */
#include "demo_sample.h"

#include <fstream>

#include "fixture/hex_image.h"
#include "fixture/rom_hex_image.h"

namespace orvik::demo {

namespace {

// Both families pass this same fixed seed, so repeated calls request the same image.
constexpr std::uint32_t kSeed = 2026;
constexpr int kFlashFillPercent = 80;
constexpr std::uint32_t kRomFillCells = 0x800;  // the rest of each section stays blank

// The bench's names of the flash memory variants 1..3.
const char* FlashVariantName(MemoryVariant variant) {
  switch (variant) {
    case kMemoryVariantN1:
      return "N1";
    case kMemoryVariantN2_128K:
      return "N2_128K";
    case kMemoryVariantN2_256K:
      return "N2_256K";
    default:
      return "";
  }
}

bool WriteFile(const std::string& path, const void* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  // The stream's state after the write reports both a failed open and a failed write.
  return static_cast<bool>(out);
}

}  // namespace

bool MakeDemoSample(McmDeviceType type, DemoSample& sample) {
  const McmDeviceTypeInfo* info = FindMcmDeviceType(type);
  if (info == nullptr) return false;
  // Resetting first means a reused sample keeps no old expected areas, which flash types never
  // set.
  sample = DemoSample{};
  sample.type = type;
  sample.family = info->family;
  if (info->family == kMcmDeviceFamilyRom) {
    const romtest::RomImage image = romtest::MakeRomImage(kSeed, kRomFillCells);
    sample.variantName = "rom";
    sample.hexText = romtest::RomHexText(image, kRomFillCells);
    sample.benchConfig = "[Chip 41]\nModel=rom\n";
    std::vector<std::uint8_t> character;
    // Each 16-bit character cell is stored low byte first, so 0x1234 becomes 0x34, 0x12.
    for (std::uint16_t cell : image.character) {
      character.push_back(static_cast<std::uint8_t>(cell & 0xFF));
      character.push_back(static_cast<std::uint8_t>(cell >> 8));
    }
    sample.expectedAreas = {
        {"program", image.program}, {"packet26", image.packet26}, {"character", character}};
  } else {
    sample.variantName = FlashVariantName(info->memoryVariant);
    sample.hexText = fixture::MakeHexImage(info->memoryVariant, kSeed, kFlashFillPercent).hexText;
    sample.benchConfig = "[Chip 41]\nModel=flash\nVariant=" + sample.variantName + "\n";
  }
  return true;
}

bool WriteDemoSample(const DemoSample& sample, const std::string& folder) {
  // With &&, no files are attempted after the first failure, and ok stays false.
  bool ok = WriteFile(folder + "/sample.hex", sample.hexText.data(), sample.hexText.size()) &&
            WriteFile(folder + "/bench.cfg", sample.benchConfig.data(), sample.benchConfig.size());
  for (const auto& [area, bytes] : sample.expectedAreas) {
    ok = ok && WriteFile(folder + "/expect-" + area + ".bin", bytes.data(), bytes.size());
  }
  return ok;
}

}  // namespace orvik::demo
