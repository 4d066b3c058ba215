/*
 * Emulates the loader program as a bus slave. SlaveStart and SlaveWrite collect a message,
 * EndMessage passes it to TakeMessage, and SlaveRead hands out the prepared reply one byte at a
 * time. Block copies a flash or run-length block into whichever XDATA buffer is receiving and
 * swaps the two buffers. Step then programs the other buffer into the scaler's flash with unlock
 * cycles, reading back each byte and programming it again on a mismatch. Start must run before
 * messages are taken, and every start of a message is refused until the scaler has code loaded.
 */
#include "loader_level1.h"

#include <algorithm>

#include "loader_protocol.h"
#include "scaler.h"

namespace orvik::bench {

// A 64 KiB XDATA image, all zero.
LoaderLevel1::LoaderLevel1(Scaler& scaler) : scaler_(scaler), xdata_(0x10000, 0x00) {}

void LoaderLevel1::RestoreAsBuilt() {
  static_cast<LoaderLevel1RunState&>(*this) = LoaderLevel1RunState();
  std::fill(xdata_.begin(), xdata_.end(), uint8_t{0});
}

void LoaderLevel1::Start() {
  running_ = true;
  // Only the first 4 KiB of XDATA is cleared at start, which covers both receive buffers; the rest
  // keeps what it held.
  std::fill(xdata_.begin(), xdata_.begin() + 0x1000, 0x00);
  type_ = 2;
  errors_ = 0;
  // The 'c' variant starts with a non-zero rewrite counter, which the first block reply reports
  // and then clears.
  rewrites_ = scaler_.Settings().variant == 'c' ? kLoaderRewriteStartC : 0;
  busy_ = runLength_ = bufferB_ = false;
  receivePointer_ = kLoaderBufferA;
  programPointer_ = 0;
  toProgram_ = 0;
  flashAddress_ = 0;
  rxOpen_ = false;
  Reply({kLoaderAlive});
}

void LoaderLevel1::Reply(std::initializer_list<uint8_t> bytes) {
  reply_.assign(bytes);
  // replyLength_ is kept apart from reply_, so TakeMessage can silence a reply by setting it to 0
  // without clearing the bytes.
  replyLength_ = static_cast<uint8_t>(reply_.size());
}

bool LoaderLevel1::SlaveStart(bool read) {
  // Any start first ends a message that is still open, just as a stop would.
  EndMessage();
  if (!running_ || !scaler_.CodeLoaded()) {
    return false;
  }
  if (read) {
    replyIndex_ = 0;
  } else {
    rx_.clear();
    rxOpen_ = true;
  }
  return true;
}

bool LoaderLevel1::SlaveWrite(uint8_t byte) {
  // Bytes past the 256-byte receive buffer, and bytes sent after a read start, are not
  // acknowledged.
  if (!rxOpen_ || rx_.size() >= kLoaderReceiveBytes) {
    return false;
  }
  rx_.push_back(byte);
  return true;
}

uint8_t LoaderLevel1::SlaveRead() {
  // Once the reply is used up, or when no reply was prepared, reads give kLoaderNoData.
  if (replyIndex_ < replyLength_ && replyIndex_ < reply_.size()) {
    return reply_[replyIndex_++];
  }
  return kLoaderNoData;
}

void LoaderLevel1::SlaveStop() {
  EndMessage();
}

void LoaderLevel1::EndMessage() {
  if (!rxOpen_) {
    return;
  }
  rxOpen_ = false;
  if (!rx_.empty()) {
    ++messages_;
    TakeMessage(rx_);
  }
}

void LoaderLevel1::TakeMessage(const std::vector<uint8_t>& m) {
  // Missing bytes read as kLoaderNoData, so a message that is too short still parses. For a
  // one-byte message, at(1) matches no command and ends in the default branch.
  auto at = [&](size_t i) -> uint8_t { return i < m.size() ? m[i] : kLoaderNoData; };
  replyLength_ = 0;
  switch (at(1)) {
    case kLoaderFlash:
      Block(m, false);
      break;
    case kLoaderRunLength:
      Block(m, true);
      break;
    case kLoaderRead: {
      // Read message: [length, command, address high, middle, low, count]. The reply is
      // kLoaderReply followed by count flash bytes, and each read-back first waits out any busy
      // time.
      const uint8_t count = at(5);
      uint32_t address = uint32_t{at(2)} << 16 | uint32_t{at(3)} << 8 | at(4);
      reply_.assign(1, kLoaderReply);
      for (unsigned i = 0; i < count; ++i) {
        reply_.push_back(FlashRead(address));
        // The read address wraps at 24 bits, and FlashRead then masks it to the flash's address
        // lines.
        address = (address + 1) & 0xFFFFFF;
      }
      replyLength_ = static_cast<uint8_t>(count + 1);
      break;
    }
    case kLoaderType:
      type_ = at(2);
      Reply({kLoaderReply, type_});
      break;
    default:
      break;  // no reply
  }
}

void LoaderLevel1::Block(const std::vector<uint8_t>& m, bool runLength) {
  auto at = [&](size_t i) -> uint8_t { return i < m.size() ? m[i] : kLoaderNoData; };
  // Block layout: [length, command, address high, middle, low, data..., check byte], where data =
  // length - 4. For length 6, two data bytes sit at 5..6 and the check byte at 7, so a full
  // message has length + 2 = 8 bytes.
  const uint8_t length = at(0);
  const uint8_t data = static_cast<uint8_t>(length - 4);
  uint8_t check = 0;
  for (unsigned i = 0; i < data; ++i) {
    const uint8_t b = at(5 + i);
    check ^= b;
    // Data goes into the receiving buffer even when the block will not be acknowledged.
    xdata_[receivePointer_] = b;
    receivePointer_ = static_cast<uint16_t>(receivePointer_ + 1);
  }
  const uint8_t checkByte = at(5 + size_t{data});
  const uint8_t expected = static_cast<uint8_t>(length + 2);
  const uint8_t received = static_cast<uint8_t>(m.size());
  const bool acknowledge = check == checkByte && expected == received;
  // Any programming still pending from the previous block is finished first, so errors_ in this
  // reply covers that block.
  while (Step()) {
  }
  // The reply is [kLoaderReply, errors, ack 1/0, XOR check of the data, rewrites].
  Reply({kLoaderReply, errors_, static_cast<uint8_t>(acknowledge ? 1 : 0), check, rewrites_});
  rewrites_ = 0;
  if (!bufferB_) {
    // The byte count is the distance the receive pointer moved. For example, 10 bytes received
    // into buffer A give toProgram_ 10, and the next block is received into B.
    toProgram_ = static_cast<uint8_t>(receivePointer_ - kLoaderBufferA);
    receivePointer_ = kLoaderBufferB;
    programPointer_ = kLoaderBufferA;
  } else {
    toProgram_ = static_cast<uint8_t>(receivePointer_ - kLoaderBufferB);
    receivePointer_ = kLoaderBufferA;
    programPointer_ = kLoaderBufferB;
  }
  bufferB_ = !bufferB_;
  flashAddress_ = uint32_t{at(2)} << 16 | uint32_t{at(3)} << 8 | at(4);
  // A block that is not acknowledged programs nothing, but the buffers have already swapped.
  if (!acknowledge) toProgram_ = 0;
  runLength_ = runLength;
  // The core programs the block while the next message arrives; here it is done at once.
  while (Step()) {
  }
}

uint8_t LoaderLevel1::Target() const {
  // In run-length mode each pair is [count, value], so the value to write is one byte past the
  // pointer.
  return xdata_[static_cast<uint16_t>(programPointer_ + (runLength_ ? 1 : 0))];
}

void LoaderLevel1::FlashWrite(uint32_t address, uint8_t value) {
  // Every write cycle made while errors_ is non-zero counts as a rewrite, so each retry adds four.
  scaler_.Flash().Write(address & kLoaderFlashAddressMask, value, scaler_.NowNs());
  if (errors_ != 0) ++rewrites_;
}

uint8_t LoaderLevel1::FlashRead(uint32_t address) {
  const JedecFlash& flash = scaler_.Flash();
  const uint64_t now = scaler_.NowNs();
  if (flash.Busy(now)) {
    // A loader running in the core reads back later than the flash needs; cap the wait
    // for an operation that never ends.
    const uint64_t until = flash.BusyUntilNs();
    // The clock jumps to the end of the busy time, capped at kLoaderLongestWaitNs so an erase that
    // never ends cannot stall it.
    scaler_.SetClock(until - now > kLoaderLongestWaitNs ? now + kLoaderLongestWaitNs : until);
  }
  return scaler_.Flash().Read(address & kLoaderFlashAddressMask, scaler_.NowNs());
}

bool LoaderLevel1::ProgramCurrent() {
  // Types 1..3 choose the unlock addresses. Any other type sets errors_ to kLoaderBadType and
  // returns false, which ends the Step loops.
  const LoaderUnlock* unlock = LoaderUnlockFor(type_);
  if (unlock == nullptr) {
    errors_ = kLoaderBadType;
    return false;
  }
  FlashWrite(unlock->first, 0xAA);
  FlashWrite(unlock->second, 0x55);
  FlashWrite(unlock->first, 0xA0);
  FlashWrite(flashAddress_, Target());
  return true;
}

bool LoaderLevel1::Step() {
  if (!busy_) {
    if (toProgram_ == 0) return false;
    busy_ = true;
    return ProgramCurrent();
  }
  while (true) {
    // errors_ counts failed compares. While bit kLoaderRereadBit is set (0x20..0x3F) it compares
    // again without programming, which gives 32 rereads before the next program. Above
    // kLoaderGiveUp it stops and leaves busy_ set.
    if (FlashRead(flashAddress_) == Target()) {
      errors_ = 0;
      break;
    }
    if (errors_ > kLoaderGiveUp) return false;
    ++errors_;
    if ((errors_ & kLoaderRereadBit) != 0) continue;
    return ProgramCurrent();
  }
  flashAddress_ = (flashAddress_ + 1) & 0xFFFFFF;
  // In run-length mode the count byte is decremented in place. For [3, 0x41, 0, 0x42], 0x41 is
  // written three times; then the zero count ends run-length mode and is skipped, so 0x42 is
  // written as a plain byte.
  if (!runLength_) {
    --toProgram_;
    ++programPointer_;
  } else {
    uint8_t& count = xdata_[programPointer_];
    --count;
    if (count == 0) {
      programPointer_ = static_cast<uint16_t>(programPointer_ + 2);
      toProgram_ = static_cast<uint8_t>(toProgram_ - 2);
      if (xdata_[programPointer_] == 0) {
        runLength_ = false;
        --toProgram_;
        ++programPointer_;
      }
    }
  }
  // Programming the next byte happens in this same step, so a Block loop keeps going until
  // everything is written.
  if (toProgram_ == 0) {
    busy_ = false;
    return false;
  }
  busy_ = true;
  return ProgramCurrent();
}

std::string LoaderLevel1::Info() const {
  return std::string("loader=1 running=") + (running_ ? "1" : "0") +
         " messages=" + std::to_string(messages_) + " type=" + std::to_string(type_) +
         " errors=" + std::to_string(errors_);
}

size_t LoaderLevel1::ReadMemory(const std::string& area, size_t offset, uint8_t* out, size_t length) const {
  // The only area this level serves is "xdata"; any other area, or an offset past the end, returns
  // 0 bytes.
  if (area != "xdata" || offset >= xdata_.size()) return 0;
  const size_t n = std::min(length, xdata_.size() - offset);
  std::copy_n(xdata_.begin() + static_cast<std::ptrdiff_t>(offset), n, out);
  return n;
}

}  // namespace orvik::bench
