/*
 * Emulates the scaler around an 8051 core so loader firmware can run in tests. Host messages queue
 * in pending_ and are handed over in 16-byte chunks whenever the loader reads the status register,
 * and replies are collected through reply index and data registers. The flash bus uses the P0
 * byte, with the address from SFR 0xF4, P2 and P1 bits 2 and 3, and the strobes on P3. Variant kC
 * reaches the slave registers through an indirect SFR port and XDATA writes, while kM maps them
 * onto a block of SFRs. faults_ counts accesses the hardware would not allow.
 */
#include "scaler_rig.h"

#include <algorithm>

namespace orvik::loadertest {

namespace {

constexpr uint8_t kPort0 = 0x80, kPort1 = 0x90, kPort2 = 0xA0, kPort3 = 0xB0;
constexpr uint8_t kFlashAddressLow = 0xF4, kFlashDirection = 0xF3;
constexpr uint8_t kIndirectReady = 0xC0, kIndirectValue = 0xC1, kIndirectLow = 0xC2, kIndirectHigh = 0xC3;
constexpr uint8_t kWriteStrobe = 0x40, kReadStrobe = 0x80;
constexpr uint8_t kStatusEnded = 0x01, kStatusChunk = 0x08;
constexpr size_t kChunk = 16, kReceiveBuffer = 256;
constexpr uint64_t kBootBudget = 2'000'000, kMessageBudget = 50'000'000;
constexpr uint8_t kGarbage = 0xEE;
constexpr uint16_t kRegisterWindowFirst = 0x8000, kRegisterWindowLast = 0x9FFF, kScalerRegistersLast = 0x80FF;
constexpr uint16_t kRegister80F9 = 0x80F9;
constexpr uint8_t kRegister80F9AtReset = 0xF9;

}  // namespace

// Always hooks ports 0 and 3; then, per variant, either the four indirect-port SFRs or kRegisters
// SFRs starting at kSlaveSfr.
ScalerRig::ScalerRig(ScalerVariant variant, ParallelFlash& flash) : variant_(variant), flash_(flash) {
  core_.Attach(this, kRegisterWindowFirst, kRegisterWindowLast);
  for (uint8_t sfr : {kPort0, kPort3}) core_.HookSfr(sfr);
  if (variant_ == ScalerVariant::kC) {
    for (uint8_t sfr : {kIndirectReady, kIndirectValue, kIndirectLow, kIndirectHigh}) core_.HookSfr(sfr);
  } else {
    for (int k = 0; k < kRegisters; ++k) core_.HookSfr(static_cast<uint8_t>(kSlaveSfr + k));
  }
}

bool ScalerRig::Boot(const std::vector<uint8_t>& image) {
  std::fill(core_.Code().begin(), core_.Code().end(), 0);
  std::copy(image.begin(), image.end(), core_.Code().begin());
  core_.Reset();
  port3_ = 0xFF;
  std::fill(std::begin(regs_), std::end(regs_), 0);
  scalerWrites_.clear();
  // Boot succeeds once the loader writes a nonzero reply length within kBootBudget.
  return RunUntil([&] { return regs_[kReplyLength] != 0; }, kBootBudget);
}

void ScalerRig::NewMessage(const std::vector<uint8_t>& message) {
  pending_.assign(message.begin(), message.end());
  received_.clear();
  receiveIndex_ = 0;
  // Clearing Ended and Chunk lets the next status read deliver the first bytes; replyWritten_
  // makes Exchange wait for a fresh reply-length write.
  regs_[kStatus] = static_cast<uint8_t>(regs_[kStatus] & ~(kStatusEnded | kStatusChunk));
  replyWritten_ = false;
}

bool ScalerRig::Exchange(const std::vector<uint8_t>& message) {
  NewMessage(message);
  // Done when every byte was delivered, the loader has acknowledged the end flag and a nonzero
  // reply length was written after the message began.
  return RunUntil([&] { return pending_.empty() && (regs_[kStatus] & kStatusEnded) == 0 && replyWritten_; },
                  kMessageBudget);
}

void ScalerRig::Send(const std::vector<uint8_t>& message, uint64_t settle) {
  NewMessage(message);
  RunUntil([&] { return pending_.empty() && (regs_[kStatus] & kStatusEnded) == 0; }, kMessageBudget);
  // Send does not wait for a reply; after delivery it runs a further `settle` cycles.
  const uint64_t end = core_.Cycles() + settle;
  RunUntil([&] { return core_.Cycles() >= end; }, settle + 10);
}

std::vector<uint8_t> ScalerRig::Read(size_t length) const {
  std::vector<uint8_t> out(length, 0xFF);
  // Bytes beyond the reported reply length, or beyond `length`, read as 0xFF.
  for (size_t i = 0; i < length && i < regs_[kReplyLength]; ++i) out[i] = reply_[i];
  return out;
}

uint8_t ScalerRig::ReadSlave(int offset) {
  switch (offset) {
    case kStatus:
      if ((regs_[kStatus] & (kStatusEnded | kStatusChunk)) == 0 && !pending_.empty()) {
        // The next bytes arrive: 16 announced while more follow, else the rest and the end.
        const bool last = wholeMessages_ || pending_.size() <= kChunk;
        const size_t n = last ? pending_.size() : kChunk;
        if (wholeMessages_ && n > kChunk) regs_[kStatus] |= kStatusChunk;
        for (size_t i = 0; i < n; ++i) {
          // received_ is capped at 256 bytes; further bytes are consumed from pending_ and
          // dropped.
          if (received_.size() < kReceiveBuffer) received_.push_back(pending_.front());
          pending_.pop_front();
        }
        regs_[kStatus] |= last ? kStatusEnded : kStatusChunk;
      }
      return regs_[kStatus];
    case kRxCount:
      return static_cast<uint8_t>(received_.size());
    case kRxIndex:
      return receiveIndex_;
    case kRxData: {
      const uint8_t i = receiveIndex_++;
      // receiveIndex_ advances on every read, and reading past the received bytes yields 0xFF.
      return i < received_.size() ? received_[i] : 0xFF;
    }
    case kReplyIndex:
      return replyIndex_;
    default:
      return regs_[offset];
  }
}

void ScalerRig::WriteSlave(int offset, uint8_t value) {
  switch (offset) {
    case kStatus:
      // Writing 1 to Ended or Chunk clears that bit; every other status bit is unaffected by
      // writes.
      regs_[kStatus] = static_cast<uint8_t>(regs_[kStatus] & ~(value & (kStatusEnded | kStatusChunk)));
      return;
    case kReplyIndex:
      replyIndex_ = value;
      return;
    case kReplyData:
      reply_[replyIndex_++] = value;
      return;
    case kRxIndex:
      receiveIndex_ = value;
      return;
    case kRxCount:
    case kRxData:
      return;  // read only
    case kReplyLength:
      regs_[offset] = value;
      // replyWritten_ only becomes true on a nonzero length, so writing 0 does not complete an
      // Exchange.
      if (value != 0) replyWritten_ = true;
      return;
    default:
      regs_[offset] = value;
  }
}

uint8_t ScalerRig::ReadScalerRegister(uint16_t address) {
  if (address >= kSlaveXdata && address < kSlaveXdata + kRegisters) return ReadSlave(address - kSlaveXdata);
  auto it = scalerWrites_.find(address);
  if (it != scalerWrites_.end()) return it->second;
  // Unwritten scaler registers read 0xFF, except 0x80F9, which returns its reset value.
  return address == kRegister80F9 ? kRegister80F9AtReset : 0xFF;
}

uint32_t ScalerRig::FlashAddress() const {
  const uint8_t p1 = Sfr(kPort1);
  // For example, SFR 0xF4 = 0x34, P2 = 0x12 and P1 = 0x04 give flash address 0x11234.
  return static_cast<uint32_t>(Sfr(kFlashAddressLow)) | static_cast<uint32_t>(Sfr(kPort2)) << 8 |
         static_cast<uint32_t>((p1 >> 2) & 1) << 16 | static_cast<uint32_t>((p1 >> 3) & 1) << 17;
}

uint8_t ScalerRig::SfrRead(uint8_t address, uint8_t latch) {
  if (address == kPort0) {
    // The flash drives P0 only while the read strobe on P3 is low and the direction SFR is 0;
    // otherwise the latch is returned.
    if (!(port3_ & kReadStrobe) && Sfr(kFlashDirection) == 0) return flash_.Read(FlashAddress());
    return latch;
  }
  if (variant_ == ScalerVariant::kM && address >= kSlaveSfr && address < kSlaveSfr + kRegisters) {
    return ReadSlave(address - kSlaveSfr);
  }
  if (variant_ == ScalerVariant::kC) {
    if (address == kIndirectReady)
      return static_cast<uint8_t>(++indirectPolls_ >= 2 ? (latch | 0x04) : (latch & ~0x04));
    if (address == kIndirectValue) {
      if (indirectPolls_ < 2) {
        ++faults_;
        // Reading the value before ready was polled twice counts a fault and returns kGarbage.
        return kGarbage;
      }
      return ReadScalerRegister(indirectAddress_);
    }
  }
  return latch;
}

void ScalerRig::SfrWrite(uint8_t address, uint8_t value) {
  if (address == kPort3) {
    const uint8_t old = port3_;
    port3_ = value;
    // Driving both strobes low at the same time counts as a fault.
    if (!(value & kWriteStrobe) && !(value & kReadStrobe)) ++faults_;
    const bool writeEdge = !(old & kWriteStrobe) && (value & kWriteStrobe);
    // Flash writes happen on the rising edge of the write strobe and only when the direction SFR
    // is 1, taking the data from the P0 latch.
    if (writeEdge && Sfr(kFlashDirection) == 1) flash_.Write(FlashAddress(), Sfr(kPort0));
    return;
  }
  if (variant_ == ScalerVariant::kM && address >= kSlaveSfr && address < kSlaveSfr + kRegisters) {
    WriteSlave(address - kSlaveSfr, value);
    return;
  }
  if (variant_ == ScalerVariant::kC) {
    if (address == kIndirectHigh) {
      indirectAddress_ = static_cast<uint16_t>((indirectAddress_ & 0x00FF) | value << 8);
      // Setting either address byte restarts the ready countdown for the next value read.
      indirectPolls_ = 0;
    } else if (address == kIndirectLow) {
      indirectAddress_ = static_cast<uint16_t>((indirectAddress_ & 0xFF00) | value);
      indirectPolls_ = 0;
    }
  }
}

uint8_t ScalerRig::XdataRead(uint16_t address) {
  ++faults_;  // registers are read through the indirect port only
  return kGarbage;
}

void ScalerRig::XdataWrite(uint16_t address, uint8_t value) {
  if (variant_ == ScalerVariant::kC && address >= kSlaveXdata && address < kSlaveXdata + kRegisters) {
    WriteSlave(address - kSlaveXdata, value);
  } else if (address <= kScalerRegistersLast) {
    // Writes to scaler registers up to 0x80FF are recorded so that later reads through
    // ReadScalerRegister return them.
    scalerWrites_[address] = value;
  } else {
    // Writes in the window above 0x80FF that are not slave registers count as faults.
    ++faults_;
  }
}

}  // namespace orvik::loadertest
