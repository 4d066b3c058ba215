#include "loader_level1.h"

#include <algorithm>

#include "loader_protocol.h"
#include "scaler.h"

namespace orvik::bench {

LoaderLevel1::LoaderLevel1(Scaler& scaler) : scaler_(scaler), xdata_(0x10000, 0x00) {}

void LoaderLevel1::restoreAsBuilt() {
  static_cast<LoaderLevel1RunState&>(*this) = LoaderLevel1RunState();
  std::fill(xdata_.begin(), xdata_.end(), uint8_t{0});
}

void LoaderLevel1::start() {
  running_ = true;
  std::fill(xdata_.begin(), xdata_.begin() + 0x1000, 0x00);
  type_ = 2;
  errors_ = 0;
  rewrites_ = scaler_.settings().variant == 'c' ? kLoaderRewriteStartC : 0;
  busy_ = runLength_ = bufferB_ = false;
  receivePointer_ = kLoaderBufferA;
  programPointer_ = 0;
  toProgram_ = 0;
  flashAddress_ = 0;
  rxOpen_ = false;
  reply({kLoaderAlive});
}

void LoaderLevel1::reply(std::initializer_list<uint8_t> bytes) {
  reply_.assign(bytes);
  replyLength_ = static_cast<uint8_t>(reply_.size());
}

bool LoaderLevel1::slaveStart(bool read) {
  endMessage();
  if (!running_ || !scaler_.codeLoaded()) {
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

bool LoaderLevel1::slaveWrite(uint8_t byte) {
  if (!rxOpen_ || rx_.size() >= kLoaderReceiveBytes) {
    return false;
  }
  rx_.push_back(byte);
  return true;
}

uint8_t LoaderLevel1::slaveRead() {
  if (replyIndex_ < replyLength_ && replyIndex_ < reply_.size()) {
    return reply_[replyIndex_++];
  }
  return kLoaderNoData;
}

void LoaderLevel1::slaveStop() {
  endMessage();
}

void LoaderLevel1::endMessage() {
  if (!rxOpen_) {
    return;
  }
  rxOpen_ = false;
  if (!rx_.empty()) {
    ++messages_;
    takeMessage(rx_);
  }
}

void LoaderLevel1::takeMessage(const std::vector<uint8_t>& m) {
  auto at = [&](size_t i) -> uint8_t { return i < m.size() ? m[i] : kLoaderNoData; };
  replyLength_ = 0;
  switch (at(1)) {
    case kLoaderFlash:
      block(m, false);
      break;
    case kLoaderRunLength:
      block(m, true);
      break;
    case kLoaderRead: {
      const uint8_t count = at(5);
      uint32_t address = uint32_t{at(2)} << 16 | uint32_t{at(3)} << 8 | at(4);
      reply_.assign(1, kLoaderReply);
      for (unsigned i = 0; i < count; ++i) {
        reply_.push_back(flashRead(address));
        address = (address + 1) & 0xFFFFFF;
      }
      replyLength_ = static_cast<uint8_t>(count + 1);
      break;
    }
    case kLoaderType:
      type_ = at(2);
      reply({kLoaderReply, type_});
      break;
    default:
      break;  // no reply
  }
}

void LoaderLevel1::block(const std::vector<uint8_t>& m, bool runLength) {
  auto at = [&](size_t i) -> uint8_t { return i < m.size() ? m[i] : kLoaderNoData; };
  const uint8_t length = at(0);
  const uint8_t data = static_cast<uint8_t>(length - 4);
  uint8_t check = 0;
  for (unsigned i = 0; i < data; ++i) {
    const uint8_t b = at(5 + i);
    check ^= b;
    xdata_[receivePointer_] = b;
    receivePointer_ = static_cast<uint16_t>(receivePointer_ + 1);
  }
  const uint8_t checkByte = at(5 + size_t{data});
  const uint8_t expected = static_cast<uint8_t>(length + 2);
  const uint8_t received = static_cast<uint8_t>(m.size());
  const bool acknowledge = check == checkByte && expected == received;
  while (step()) {
  }
  reply({kLoaderReply, errors_, static_cast<uint8_t>(acknowledge ? 1 : 0), check, rewrites_});
  rewrites_ = 0;
  if (!bufferB_) {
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
  if (!acknowledge) toProgram_ = 0;
  runLength_ = runLength;
  // The core programs the block while the next message arrives; here it is done at once.
  while (step()) {
  }
}

uint8_t LoaderLevel1::target() const {
  return xdata_[static_cast<uint16_t>(programPointer_ + (runLength_ ? 1 : 0))];
}

void LoaderLevel1::flashWrite(uint32_t address, uint8_t value) {
  scaler_.flash().write(address & kLoaderFlashAddressMask, value, scaler_.nowNs());
  if (errors_ != 0) ++rewrites_;
}

uint8_t LoaderLevel1::flashRead(uint32_t address) {
  const JedecFlash& flash = scaler_.flash();
  const uint64_t now = scaler_.nowNs();
  if (flash.busy(now)) {
    // A loader running in the core reads back later than the flash needs; cap the wait
    // for an operation that never ends.
    const uint64_t until = flash.busyUntilNs();
    scaler_.setClock(until - now > kLoaderLongestWaitNs ? now + kLoaderLongestWaitNs : until);
  }
  return scaler_.flash().read(address & kLoaderFlashAddressMask, scaler_.nowNs());
}

bool LoaderLevel1::programCurrent() {
  const LoaderUnlock* unlock = loaderUnlockFor(type_);
  if (unlock == nullptr) {
    errors_ = kLoaderBadType;
    return false;
  }
  flashWrite(unlock->first, 0xAA);
  flashWrite(unlock->second, 0x55);
  flashWrite(unlock->first, 0xA0);
  flashWrite(flashAddress_, target());
  return true;
}

bool LoaderLevel1::step() {
  if (!busy_) {
    if (toProgram_ == 0) return false;
    busy_ = true;
    return programCurrent();
  }
  while (true) {
    if (flashRead(flashAddress_) == target()) {
      errors_ = 0;
      break;
    }
    if (errors_ > kLoaderGiveUp) return false;
    ++errors_;
    if ((errors_ & kLoaderRereadBit) != 0) continue;
    return programCurrent();
  }
  flashAddress_ = (flashAddress_ + 1) & 0xFFFFFF;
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
  if (toProgram_ == 0) {
    busy_ = false;
    return false;
  }
  busy_ = true;
  return programCurrent();
}

std::string LoaderLevel1::info() const {
  return std::string("loader=1 running=") + (running_ ? "1" : "0") +
         " messages=" + std::to_string(messages_) + " type=" + std::to_string(type_) +
         " errors=" + std::to_string(errors_);
}

size_t LoaderLevel1::readMemory(const std::string& area, size_t offset, uint8_t* out, size_t length) const {
  if (area != "xdata" || offset >= xdata_.size()) return 0;
  const size_t n = std::min(length, xdata_.size() - offset);
  std::copy_n(xdata_.begin() + static_cast<std::ptrdiff_t>(offset), n, out);
  return n;
}

}  // namespace orvik::bench
