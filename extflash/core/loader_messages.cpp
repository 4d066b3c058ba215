/*
 * Builds the loader protocol's messages as byte vectors, each starting with a count of the bytes
 * after it, and measures how far a flash block may run before a stretch of erased bytes.
 */
#include "loader_messages.h"

namespace orvik::extflash {
namespace {

enum LoaderCommand : std::uint8_t {
  kCommandType = 't',
  kCommandFlash = 'f',
  kCommandRead = 'r',
};

void AppendAddress(LoaderMessage& message, std::uint32_t address) {
  // Addresses go high byte first: 0x012345 becomes 01 23 45.
  message.push_back(static_cast<std::uint8_t>(address >> 16));
  message.push_back(static_cast<std::uint8_t>(address >> 8));
  message.push_back(static_cast<std::uint8_t>(address));
}

bool ErasedRunAt(const HexImage& image, std::uint32_t position) {
  for (std::size_t i = 0; i < kErasedRunSkipped; ++i) {
    const std::size_t at = std::size_t{position} + i;
    // Positions past the end of the stored bytes count as erased.
    if (at < image.bytes.size() && image.bytes[at] != kErasedByte) return false;
  }
  return true;
}

}  // namespace

LoaderMessage FlashTypeMessage(std::uint8_t addressingType) {
  return {0x02, kCommandType, addressingType};
}

LoaderMessage BlockMessage(std::uint32_t address, const std::uint8_t* data, std::size_t length) {
  // The count covers the command letter, three address bytes and the data, not the trailing check
  // byte: 244 data bytes give 248.
  LoaderMessage message{static_cast<std::uint8_t>(length + 4), kCommandFlash};
  AppendAddress(message, address);
  std::uint8_t check = 0;
  for (std::size_t i = 0; i < length; ++i) {
    message.push_back(data[i]);
    // The check byte is the XOR of the data bytes only.
    check ^= data[i];
  }
  message.push_back(check);
  return message;
}

LoaderMessage EndOfDataMessage(std::uint32_t address) {
  LoaderMessage message{0x04, kCommandFlash};
  AppendAddress(message, address);
  // The check byte of an empty block, the XOR of no bytes.
  message.push_back(0x00);
  return message;
}

LoaderMessage ReadMessage(std::uint32_t address, std::uint8_t count) {
  LoaderMessage message{0x05, kCommandRead};
  AppendAddress(message, address);
  message.push_back(count);
  return message;
}

std::size_t BlockLength(const HexImage& image, std::uint32_t address) {
  std::size_t length = 0;
  // Stops at 244 bytes, past the highest image address, or where ErasedRunAt finds ten erased
  // bytes ahead.
  for (std::uint32_t position = address; length < kBlockLimit && position <= image.highest; ++position) {
    if (ErasedRunAt(image, position)) break;
    ++length;
  }
  return length;
}

}  // namespace orvik::extflash
