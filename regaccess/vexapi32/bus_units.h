#pragma once
// What the bus libraries count in: transfer lengths are 16-bit unsigned counts, time-outs
// are ticks of the PC's 18.2 Hz system timer.
#include <cstddef>
#include <cstdint>

namespace orvik::regaccess {

// The library's 16-bit length argument as the unsigned count the bus library gets.
inline uint32_t BusCount(int16_t length) {
  return static_cast<uint16_t>(length);
}

// Subaddress + data as one bus message: the sum in 32 bits; false when it does not fit
// the 16-bit count of the bus library (the transfer must then not be made at all).
bool JoinedLength(uint32_t subaddressLength, uint32_t dataLength, uint16_t* total);

// Largest element count of a byte array that a twin passes on as a 16-bit length.
constexpr size_t kMaxArrayTransfer = 32767;

// Milliseconds to ticks: 0 stays 0, else trunc(ms * m + 1.0) with m the double just below
// 0.0182 (1 / 54.94505494505495), so 5000 ms give 91 ticks, not 92.
int32_t MillisecondsToTicks(int32_t ms);
// Ticks to milliseconds: trunc(ticks * 54.94505494505495 + 0.5), toward zero (-1 -> -54).
int32_t TicksToMilliseconds(int32_t ticks);

}  // namespace orvik::regaccess
