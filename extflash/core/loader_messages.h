#pragma once
// Messages of the loader protocol (one write each: a count of the bytes that follow, the
// check byte of a block excluded, then a command letter and its operands) and the cutting
// of the HEX image into flash blocks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hex_image.h"

namespace orvik::extflash {

constexpr std::uint8_t kLoaderSlave = 0x37;  // 7-bit
constexpr std::uint8_t kLoaderAlive = 'l';
constexpr std::uint8_t kLoaderReply = 'r';
constexpr std::uint8_t kLoaderNoReply = 'x';

constexpr std::size_t kBlockLimit = 244;                 // data bytes of one flash block
constexpr std::size_t kErasedRunSkipped = 10;            // this many 0xFF bytes in a row are not sent
constexpr std::uint32_t kLoaderAddressLimit = 0xFFFFFF;  // addresses are sent in three bytes
constexpr std::uint8_t kVerifyReadCount = 31;
constexpr std::uint8_t kBlankReadCount = 28;
constexpr int kTypeReplyLength = 2;
constexpr int kBlockReplyLength = 5;

using LoaderMessage = std::vector<std::uint8_t>;

LoaderMessage FlashTypeMessage(std::uint8_t addressingType);
LoaderMessage BlockMessage(std::uint32_t address, const std::uint8_t* data, std::size_t length);
LoaderMessage EndOfDataMessage(std::uint32_t address);
LoaderMessage ReadMessage(std::uint32_t address, std::uint8_t count);

// The length of the flash block that starts at `address`: image bytes one after the other,
// at most 244, ending at the highest image address and before any position from which
// the next ten bytes are all 0xFF (positions beyond the image count as 0xFF).  0 when the
// block is empty.
std::size_t BlockLength(const HexImage& image, std::uint32_t address);

}  // namespace orvik::extflash
