#pragma once
// The bytes of a persistent register value as its persistency entry holds them.
#include <cstdint>
#include <optional>
#include <vector>

namespace vexapi {

// `byteCount` bytes of the 32-bit value, lowest first.  A register spanning five cache
// bytes (a 32-bit value at a bit offset) gets a fifth byte 00.
std::vector<uint8_t> PersistencyBytes(uint32_t value, uint32_t byteCount);
// The value of an entry's bytes, lowest first, missing high bytes zero: 1 to 4 bytes, or
// 5 bytes whose fifth is 00 (the form above).  No value for any other count.
std::optional<uint32_t> PersistencyValue(const uint8_t* bytes, int count);

}  // namespace vexapi
