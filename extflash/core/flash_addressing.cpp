/*
 * Maps an addressing type to its two JEDEC unlock addresses by a linear search of a small constant
 * table.
 */
#include "flash_addressing.h"

namespace orvik::extflash {
namespace {

struct AddressingEntry {
  std::uint8_t type;
  CommandAddresses addresses;
};

constexpr AddressingEntry kAddressing[] = {
    {1, {0x555, 0x2AA}},
    {2, {0x5555, 0x2AAA}},
    {3, {0xAAA, 0x555}},
};

}  // namespace

std::optional<CommandAddresses> CommandAddressesOf(std::uint8_t addressingType) {
  for (const AddressingEntry& entry : kAddressing) {
    if (entry.type == addressingType) return entry.addresses;
  }
  // An unknown type gives no value, which ChipErase turns into 105 and ProgramByte into false.
  return std::nullopt;
}

}  // namespace orvik::extflash
