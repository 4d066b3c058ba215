#pragma once
// JEDEC command addresses of the external flash by addressing type (FlashAddressingType):
// the two addresses of the unlock sequence, the first also taking the command byte.
#include <cstdint>
#include <optional>

namespace orvik::extflash {

constexpr std::uint8_t kDefaultAddressingType = 2;  // before any identification

struct CommandAddresses {
  std::uint32_t first;
  std::uint32_t second;
};

// The command addresses of type 1, 2 or 3; none for any other type.
std::optional<CommandAddresses> CommandAddressesOf(std::uint8_t addressingType);

// JEDEC command bytes.
constexpr std::uint8_t kUnlock1 = 0xAA;
constexpr std::uint8_t kUnlock2 = 0x55;
constexpr std::uint8_t kAutoselect = 0x90;
constexpr std::uint8_t kReadReset = 0xF0;
constexpr std::uint8_t kEraseSetup = 0x80;
constexpr std::uint8_t kChipErase = 0x10;
constexpr std::uint8_t kProgram = 0xA0;

}  // namespace orvik::extflash
