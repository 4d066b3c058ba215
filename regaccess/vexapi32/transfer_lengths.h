#pragma once
// Length checks of raw transfers: the bus libraries take 16-bit unsigned counts.
#include <cstddef>
#include <cstdint>

namespace vexapi {

// The library's 16-bit length argument as the unsigned count the bus library gets.
inline uint32_t BusCount(int16_t length) {
  return static_cast<uint16_t>(length);
}

// Subaddress + data as one bus message: the sum in 32 bits; false when it does not fit
// the 16-bit count of the bus library (the transfer must then not be made at all).
bool JoinedLength(uint32_t subaddressLength, uint32_t dataLength, uint16_t* total);

// Largest element count of a byte array that a twin passes on as a 16-bit length.
constexpr size_t kMaxArrayTransfer = 32767;

}  // namespace vexapi
