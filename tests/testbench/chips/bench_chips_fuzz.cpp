// Any sequence of transfers leaves the chip models sound (no out-of-range access, no crash).
// Input: byte 0 picks the model (flash variants, ROM, RAM widths); then records of
// [op, length, bytes...]: op & 3 = 0 write, 1 read, 2 write-then-read, 3 idle time.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "flash_tv_chip.h"
#include "i2c_bus.h"
#include "register_ram_chip.h"
#include "rom_tv_chip.h"

using namespace orvik::bench;

namespace {

std::unique_ptr<BenchChip> chipFor(uint8_t selector) {
  switch (selector % 8) {
    case 0:
      return std::make_unique<FlashTvChip>(FlashChipSettings{FlashVariant::N1, 0xA5, 0, 0, 0});
    case 1:
      return std::make_unique<FlashTvChip>(FlashChipSettings{FlashVariant::N2_128K, 0xA5, 1000, 1000, 0});
    case 2:
      return std::make_unique<FlashTvChip>(FlashChipSettings{FlashVariant::N2_256K, 0xA5, 0, 0, 1000});
    case 3:
      return std::make_unique<RomTvChip>(RomChipSettings{0xC3, 0});
    case 4:
      return std::make_unique<RomTvChip>(RomChipSettings{0xC3, 5000});
    default: {
      RegisterRamSettings s;
      s.subaddressBytes = selector % 8 - 5 + (selector & 0x10 ? 2 : 0);
      s.size = 1 + (selector >> 5) * 37;
      return std::make_unique<RegisterRamChip>(s);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  I2cBus bus;
  bus.Attach(41, chipFor(data[0]));
  size_t i = 1;
  while (i + 2 <= size) {
    const uint8_t op = data[i];
    size_t length = data[i + 1];
    if (op & 0x80) length += 256;  // page-sized messages
    i += 2;
    TransferRequest r;
    r.address = 41;
    switch (op & 3) {
      case 0:
      case 2: {
        const size_t n = length < size - i ? length : size - i;
        r.kind = (op & 3) == 0 ? TransferKind::Write : TransferKind::WriteRead;
        r.write.assign(data + i, data + i + n);
        r.readLength = (op >> 2) & 0x1F;
        i += n;
        bus.Transfer(r);
        break;
      }
      case 1:
        r.kind = TransferKind::Read;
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
