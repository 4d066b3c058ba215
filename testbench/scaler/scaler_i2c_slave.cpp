/*
 * Keeps the register block shared by the core side, which reads and writes by offset, and the bus
 * side (Master*). A master write fills the receive buffer, announcing 16-byte chunks with status
 * bit 3 and the end of the message with bit 0. The core drains those bytes through register 14 and
 * fills the reply through registers 10 and 11. The next master read returns that reply up to the
 * reply length. Control bit 0 gates every master start.
 */
#include "scaler_i2c_slave.h"

#include "loader_protocol.h"

namespace orvik::bench {
namespace {
constexpr unsigned kChunkBytes = 16;
}

void ScalerI2cSlave::Reset() {
  regs_.fill(0);
  receive_.fill(0);
  reply_.fill(0);
  received_ = announced_ = 0;
  receiveIndex_ = replyIndex_ = 0;
  masterReadIndex_ = 0;
  receiving_ = false;
}

uint8_t ScalerI2cSlave::Read(unsigned offset) {
  switch (offset) {
    case kReceivedCount:
      return static_cast<uint8_t>(received_);
    case kReceiveData: {
      // The index is 8 bits, so it wraps after 255, and each read advances it even past the count.
      const uint8_t i = receiveIndex_++;
      return i < received_ ? receive_[i] : kLoaderNoData;
    }
    case kReceiveIndex:
      return receiveIndex_;
    case kReplyIndex:
      return replyIndex_;
    default:
      return offset < kRegisters ? regs_[offset] : 0xFF;
  }
}

void ScalerI2cSlave::Write(unsigned offset, uint8_t value) {
  switch (offset) {
    case kStatus:
      // Write-one-to-clear applies only to the two status bits: writing 0xFF clears just 0x09.
      regs_[kStatus] &= static_cast<uint8_t>(~(value & (kMessageEnded | kChunkWaiting)));
      break;
    case kReplyIndex:
      replyIndex_ = value;
      break;
    case kReplyData:
      // The 8-bit index wraps at 256, the size of the reply buffer.
      reply_[replyIndex_++] = value;
      break;
    case kReceiveIndex:
      receiveIndex_ = value;
      break;
    case kReceivedCount:
    case kReceiveData:
      break;  // read only
    default:
      if (offset < kRegisters) regs_[offset] = value;
      break;
  }
}

bool ScalerI2cSlave::MasterStart(bool read) {
  // A repeated start first closes a message still being received.
  EndMessage();
  if ((regs_[kControl] & 1) == 0) {
    return false;
  }
  if (read) {
    masterReadIndex_ = 0;
  } else {
    receiving_ = true;
    received_ = announced_ = 0;
    receiveIndex_ = 0;
    regs_[kStatus] &= static_cast<uint8_t>(~(kMessageEnded | kChunkWaiting));
  }
  return true;
}

bool ScalerI2cSlave::MasterWrite(uint8_t byte) {
  // A full 256-byte buffer does not acknowledge further bytes.
  if (!receiving_ || received_ >= receive_.size()) {
    return false;
  }
  receive_[received_++] = byte;
  // A chunk is announced only once a byte beyond it arrives. With 17 bytes received, announced
  // becomes 16 and bit 3 is set.
  if (received_ - announced_ > kChunkBytes) {
    announced_ += kChunkBytes;
    regs_[kStatus] |= kChunkWaiting;
  }
  return true;
}

uint8_t ScalerI2cSlave::MasterRead() {
  const unsigned i = masterReadIndex_++;
  return i < regs_[kReplyLength] ? reply_[i & 0xFF] : kLoaderNoData;
}

void ScalerI2cSlave::MasterStop() {
  EndMessage();
}

void ScalerI2cSlave::EndMessage() {
  if (!receiving_) {
    return;
  }
  receiving_ = false;
  // An empty write sets no end bit.
  if (received_ > 0) {
    announced_ = received_;
    regs_[kStatus] |= kMessageEnded;
  }
}

}  // namespace orvik::bench
