/*
 * Joins the subaddress and data lengths into the single 16-bit count of a bus message.
 */
#include "transfer_lengths.h"

namespace vexapi {

bool JoinedLength(uint32_t subaddressLength, uint32_t dataLength, uint16_t* total) {
  // The sum is taken in 64 bits, so two large 32-bit lengths cannot wrap around to a small value
  // that passes the 0xFFFF check.
  uint64_t sum = static_cast<uint64_t>(subaddressLength) + dataLength;
  if (sum > 0xFFFF) return false;
  *total = static_cast<uint16_t>(sum);
  return true;
}

}  // namespace vexapi
