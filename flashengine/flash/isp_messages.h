#pragma once
// The bus messages of the flash device family's ISP protocol: the bytes written after the
// chip's slave address.  The page-write message is ready-made by the download data.

#include <cstdint>

#include "device_bus.h"

namespace orvik::flash {

// Enter ISP: exactly the one-byte entry code.
ByteSeq EnterIspMessage(std::uint8_t entryCode);

// Erase one sector: mode byte and the sector number's low 8 bits; with mode byte 0 only
// the sector number.
ByteSeq EraseSectorMessage(std::uint8_t modeByte, std::int32_t sector);

// Erase the whole large flash at once: 0x45, first sector, last sector (low 8 bits each).
ByteSeq WholeFlashEraseMessage(std::uint8_t modeByte, std::int32_t firstSector, std::int32_t lastSector);

// Ask for the MISR of a line range: mode byte, first line high/low, last line high/low;
// with mode byte 0 the four address bytes alone.
ByteSeq MisrRequestMessage(std::uint8_t modeByte, std::int32_t firstLine, std::int32_t lastLine);

}  // namespace orvik::flash
