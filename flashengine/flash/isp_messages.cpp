/*
 * Builds the ISP message bytes from plain integers: Low keeps bits 0 to 7 and High keeps bits 8 to
 * 15, and a mode byte of 0 drops the leading mode byte where the message allows it.
 */
#include <cstddef>
#include "isp_messages.h"

namespace orvik::flash {

namespace {
std::uint8_t Low(std::int32_t v) {
  return static_cast<std::uint8_t>(v & 0xFF);
}
std::uint8_t High(std::int32_t v) {
  return static_cast<std::uint8_t>((v >> 8) & 0xFF);
}
}  // namespace

ByteSeq EnterIspMessage(std::uint8_t entryCode) {
  return ByteSeq{entryCode};
}

ByteSeq EraseSectorMessage(std::uint8_t modeByte, std::int32_t sector) {
  if (modeByte == 0) return ByteSeq{Low(sector)};
  return ByteSeq{modeByte, Low(sector)};
}

ByteSeq WholeFlashEraseMessage(std::uint8_t modeByte, std::int32_t firstSector, std::int32_t lastSector) {
  return ByteSeq{modeByte, Low(firstSector), Low(lastSector)};
}

ByteSeq MisrRequestMessage(std::uint8_t modeByte, std::int32_t firstLine, std::int32_t lastLine) {
  const ByteSeq range{High(firstLine), Low(firstLine), High(lastLine), Low(lastLine)};
  if (modeByte == 0) return range;
  return ByteSeq{modeByte, range[0], range[1], range[2], range[3]};
}

}  // namespace orvik::flash
