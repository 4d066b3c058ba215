/*
 * Converts a register value to and from the little-endian byte list of a persistency entry. Only
 * the low four bytes can carry value bits, and any bytes beyond them are zero.
 */
#include "persistency_value.h"

namespace vexapi {

std::vector<uint8_t> PersistencyBytes(uint32_t value, uint32_t byteCount) {
  std::vector<uint8_t> bytes(byteCount, 0);
  // For example, value 0x12345678 with byteCount 5 gives 78 56 34 12 00, and byteCount 2 gives 78
  // 56.
  for (uint32_t i = 0; i < byteCount && i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  return bytes;
}

std::optional<uint32_t> PersistencyValue(const uint8_t* bytes, int count) {
  if (count < 1 || count > 5) return std::nullopt;
  if (count == 5 && bytes[4] != 0) return std::nullopt;
  uint32_t value = 0;
  // For example, two bytes 34 12 give 0x1234, and five bytes 78 56 34 12 00 give 0x12345678.
  for (int i = 0; i < count && i < 4; ++i) value |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  return value;
}

}  // namespace vexapi
