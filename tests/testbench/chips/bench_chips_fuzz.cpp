// Any sequence of transfers leaves the chip models sound (no out-of-range access, no crash).
// Input: byte 0 picks the model (flash variants, ROM, RAM widths); then records of
// [op, length, bytes...]: op & 3 = 0 write, 1 read, 2 write-then-read, 3 idle time.
// At most kMostOperations records of an input are used.
//
// The flash and ROM models hold hundreds of kilobytes each: they are built once, and every
// input starts from a copy of the freshly built chip (assigned into a chip kept for the
// purpose, so no memory is allocated per input).  Each input gets a bus of its own.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "flash_tv_chip.h"
#include "i2c_bus.h"
#include "register_ram_chip.h"
#include "rom_tv_chip.h"

using namespace orvik::bench;

namespace {

constexpr size_t kMostOperations = 64;
constexpr uint8_t kChipAddress = 41;

// A chip built once and its working copy, reset to the built state for each input.
template <class Chip>
class ReusedChip {
 public:
  template <class Settings>
  explicit ReusedChip(const Settings& settings) : built_(settings), working_(built_) {}
  Chip& Fresh() {
    working_ = built_;
    return working_;
  }

 private:
  const Chip built_;
  Chip working_;
};

// Puts a chip owned elsewhere on a bus (which owns what it holds).
class ChipOnLoan : public BenchChip {
 public:
  explicit ChipOnLoan(BenchChip& chip) : chip_(chip) {}
  bool OnStart(bool read, uint64_t nowNs) override { return chip_.OnStart(read, nowNs); }
  bool OnWrite(uint8_t byte) override { return chip_.OnWrite(byte); }
  uint8_t OnRead() override { return chip_.OnRead(); }
  void OnStop(uint64_t nowNs) override { chip_.OnStop(nowNs); }
  void OnByteTime(uint64_t nowNs) override { chip_.OnByteTime(nowNs); }
  std::string Model() const override { return chip_.Model(); }
  std::string Info() const override { return chip_.Info(); }
  size_t ReadMemory(const std::string& area, size_t offset, uint8_t* out, size_t length) const override {
    return chip_.ReadMemory(area, offset, out, length);
  }
  size_t WriteMemory(const std::string& area, size_t offset, const uint8_t* data, size_t length) override {
    return chip_.WriteMemory(area, offset, data, length);
  }
  bool ArmStuck(const std::string& area, size_t offset, uint32_t mask, bool value) override {
    return chip_.ArmStuck(area, offset, mask, value);
  }
  bool SetState(const std::string& key, uint64_t value, uint64_t nowNs) override {
    return chip_.SetState(key, value, nowNs);
  }

 private:
  BenchChip& chip_;
};

BenchChip& ReusedChipFor(unsigned model) {
  static ReusedChip<FlashTvChip> flashN1(FlashChipSettings{FlashVariant::kN1, 0xA5, 0, 0, 0});
  static ReusedChip<FlashTvChip> flash128(FlashChipSettings{FlashVariant::kN2_128K, 0xA5, 1000, 1000, 0});
  static ReusedChip<FlashTvChip> flash256(FlashChipSettings{FlashVariant::kN2_256K, 0xA5, 0, 0, 1000});
  static ReusedChip<RomTvChip> rom(RomChipSettings{0xC3, 0});
  static ReusedChip<RomTvChip> romBusy(RomChipSettings{0xC3, 5000});
  switch (model) {
    case 0:
      return flashN1.Fresh();
    case 1:
      return flash128.Fresh();
    case 2:
      return flash256.Fresh();
    case 3:
      return rom.Fresh();
    default:
      return romBusy.Fresh();
  }
}

std::unique_ptr<BenchChip> ChipFor(uint8_t selector) {
  if (selector % 8 < 5) return std::make_unique<ChipOnLoan>(ReusedChipFor(selector % 8));
  RegisterRamSettings s;  // small: built per input
  s.subaddressBytes = selector % 8 - 5 + (selector & 0x10 ? 2 : 0);
  s.size = 1 + (selector >> 5) * 37;
  return std::make_unique<RegisterRamChip>(s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  I2cBus bus;
  bus.Attach(kChipAddress, ChipFor(data[0]));
  size_t i = 1;
  for (size_t operations = 0; operations < kMostOperations && i + 2 <= size; ++operations) {
    const uint8_t op = data[i];
    size_t length = data[i + 1];
    if (op & 0x80) length += 256;  // page-sized messages
    i += 2;
    TransferRequest r;
    r.address = kChipAddress;
    switch (op & 3) {
      case 0:
      case 2: {
        const size_t n = length < size - i ? length : size - i;
        r.kind = (op & 3) == 0 ? TransferKind::kWrite : TransferKind::kWriteRead;
        r.write.assign(data + i, data + i + n);
        r.readLength = (op >> 2) & 0x1F;
        i += n;
        bus.Transfer(r);
        break;
      }
      case 1:
        r.kind = TransferKind::kRead;
        r.readLength = length;
        bus.Transfer(r);
        break;
      case 3:
        bus.AdvanceIdle(length * 1000ull);
        break;
    }
  }
  return 0;
}
