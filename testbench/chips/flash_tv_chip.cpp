#include "flash_tv_chip.h"

#include <algorithm>

#include "chip_misr.h"

namespace orvik::bench {
namespace {

constexpr uint8_t kWholeFlashErase = 0x45;
constexpr uint8_t kCharacterBit = 0x10;
constexpr uint8_t kInvalidModeBit = 0x08;

enum class Family { Erase, Write, Verify, None };

Family familyOf(uint8_t modeByte) {
  switch (modeByte >> 6) {
    case 1:
      return Family::Erase;
    case 2:
      return Family::Write;
    case 3:
      return Family::Verify;
    default:
      return Family::None;
  }
}

std::string hex(unsigned v) {
  static const char d[] = "0123456789ABCDEF";
  std::string s;
  do {
    s.insert(s.begin(), d[v & 0xF]);
    v >>= 4;
  } while (v != 0);
  return "0x" + s;
}

}  // namespace

FlashTvChip::FlashTvChip(const FlashChipSettings& settings)
    : settings_(settings),
      layout_(flashVariantLayout(settings.variant)),
      large_(size_t{largeFlashLines(layout_)} * kFlashLineBytes),
      character_(size_t{kCharacterSector.lastLine + 1} * kFlashLineBytes) {}

bool FlashTvChip::onStart(bool read, uint64_t nowNs) {
  endMessage(nowNs);  // a repeated start ends the message before it
  if (nowNs < busyUntilNs_) {
    return false;
  }
  if (read) {
    if (!inIsp_ || !misr_) {
      return false;
    }
    readIndex_ = 0;
    return true;
  }
  message_.clear();
  messageOpen_ = true;
  messageBroken_ = false;
  return true;
}

size_t FlashTvChip::longestMessageFor(uint8_t first) const {
  if (first == settings_.entryCode) {
    return familyOf(first) == Family::Write ? kPageMessageBytes : 5;
  }
  if (first < 0x42) {
    return 4;  // sector number, line high byte, or the erase mode bytes 0x40 / 0x41
  }
  switch (familyOf(first)) {
    case Family::Erase:
      return first == kWholeFlashErase ? 3 : 2;
    case Family::Write:
      return kPageMessageBytes;
    case Family::Verify:
      return 5;
    case Family::None:
      break;
  }
  return 4;
}

bool FlashTvChip::onWrite(uint8_t byte) {
  if (!messageOpen_ || messageBroken_) {
    return false;
  }
  bool ack;
  if (!inIsp_) {
    ack = message_.empty() && byte == settings_.entryCode;
    if (!ack) {
      refuse(message_.empty() ? "message before ISP entry" : "entry code followed by more bytes");
    }
  } else if (message_.empty() && byte >= 0x42 && (byte & kInvalidModeBit) != 0 &&
             byte != settings_.entryCode) {
    ack = refuse("mode byte " + hex(byte) + " has bit 3 set");
  } else if (message_.size() >= longestMessageFor(message_.empty() ? byte : message_[0])) {
    ack = refuse("message longer than " + std::to_string(message_.size()) + " bytes");
  } else {
    ack = true;
  }
  if (ack) {
    message_.push_back(byte);
  } else {
    messageBroken_ = true;
  }
  return ack;
}

uint8_t FlashTvChip::onRead() {
  if (!misr_ || readIndex_ >= misr_->size()) {
    return 0xFF;
  }
  return (*misr_)[readIndex_++];
}

void FlashTvChip::onStop(uint64_t nowNs) {
  endMessage(nowNs);
}

void FlashTvChip::endMessage(uint64_t nowNs) {
  if (!messageOpen_) {
    return;
  }
  messageOpen_ = false;
  if (messageBroken_ || message_.empty()) {
    return;
  }
  if (!inIsp_) {
    inIsp_ = true;  // only the lone entry code gets this far
    misr_.reset();
    return;
  }
  misr_.reset();
  act(nowNs);
}

bool FlashTvChip::refuse(const std::string& why) {
  ++rejected_;
  lastReject_ = why;
  return false;
}

bool FlashTvChip::linesExist(bool characterFlash, uint32_t first, uint32_t last) const {
  if (first > last) {
    return false;
  }
  if (characterFlash) {
    return first >= kCharacterSector.firstLine && last <= kCharacterSector.lastLine;
  }
  // Every line of the range must lie in an existing sector; sectors are contiguous runs.
  uint32_t line = first;
  while (true) {
    const FlashSector* s = sectorOfLine(layout_.largeSectors, line);
    if (s == nullptr) {
      return false;
    }
    if (s->lastLine >= last) {
      return true;
    }
    line = s->lastLine + 1;
  }
}

bool FlashTvChip::eraseSector(bool characterFlash, unsigned number, std::string& why) {
  if (characterFlash) {
    if (number != kCharacterSector.number) {
      why = "Character sector " + std::to_string(number) + " does not exist";
      return false;
    }
    character_.erase(0, character_.size());
    return true;
  }
  const FlashSector* s = sectorByNumber(layout_.largeSectors, number);
  if (s == nullptr) {
    why = "sector " + std::to_string(number) + " does not exist in " + layout_.name;
    return false;
  }
  large_.erase(size_t{s->firstLine} * kFlashLineBytes,
               size_t{s->lastLine - s->firstLine + 1} * kFlashLineBytes);
  return true;
}

std::array<uint8_t, 16> FlashTvChip::misrOf(bool characterFlash, uint32_t first, uint32_t last) const {
  const NorArray& a = characterFlash ? character_ : large_;
  ChipMisr misr;
  for (uint32_t line = first; line <= last; ++line) {
    misr.clock(a.data() + size_t{line} * kFlashLineBytes);
  }
  return misr.bytes();
}

void FlashTvChip::requestMisr(bool characterFlash, uint32_t first, uint32_t last, uint64_t nowNs) {
  if (!linesExist(characterFlash, first, last)) {
    refuse("MISR lines " + hex(first) + ".." + hex(last) + " outside the " +
           (characterFlash ? std::string("Character flash") : std::string("large flash of ") + layout_.name));
    return;
  }
  misr_ = misrOf(characterFlash, first, last);
  ++misrs_;
  busyUntilNs_ = nowNs + settings_.busyMisrNs;
}

void FlashTvChip::programPage(bool characterFlash, uint32_t line, const uint8_t* data, uint64_t nowNs) {
  if (line % kFlashPageLines != 0 || !linesExist(characterFlash, line, line + kFlashPageLines - 1)) {
    refuse("page at line " + hex(line) + " is not a page of the " +
           (characterFlash ? std::string("Character flash") : std::string("large flash")));
    return;
  }
  NorArray& a = characterFlash ? character_ : large_;
  a.program(size_t{line} * kFlashLineBytes, data, kFlashPageLines * kFlashLineBytes);
  ++pages_;
  busyUntilNs_ = nowNs + settings_.busyWriteNs;
}

void FlashTvChip::act(uint64_t nowNs) {
  const std::vector<uint8_t>& m = message_;
  const uint8_t first = m[0];
  const bool characterFlash = (first & kCharacterBit) != 0;
  auto line = [&](size_t i) { return static_cast<uint32_t>(m[i] << 8 | m[i + 1]); };
  std::string why;

  if (m.size() == 1) {
    if (first == settings_.entryCode) {
      return;
    }
    if (first >= 0x40) {
      refuse("one-byte message " + hex(first));
      return;
    }
    if (!eraseSector(false, first, why)) {
      refuse(why);
      return;
    }
    ++erases_;
    busyUntilNs_ = nowNs + settings_.busyEraseNs;
    return;
  }
  if (m.size() == 4) {
    if (first >= 0x42) {
      refuse("four-byte message starting " + hex(first));
      return;
    }
    requestMisr(false, line(0), line(2), nowNs);
    return;
  }
  // Every other form starts with a mode byte.
  if ((first & kInvalidModeBit) != 0) {
    refuse("mode byte " + hex(first) + " has bit 3 set");
    return;
  }
  const Family family = familyOf(first);
  if (m.size() == 2 && family == Family::Erase) {
    if (!eraseSector(characterFlash, m[1], why)) {
      refuse(why);
      return;
    }
    ++erases_;
    busyUntilNs_ = nowNs + settings_.busyEraseNs;
    return;
  }
  if (m.size() == 3 && first == kWholeFlashErase) {
    if (m[1] > m[2] || m[2] > layout_.highestSectorNumber) {
      refuse("sector range " + std::to_string(m[1]) + ".." + std::to_string(m[2]) + " invalid for " +
             layout_.name);
      return;
    }
    for (unsigned n = m[1]; n <= m[2]; ++n) {
      eraseSector(false, n, why);  // numbers without a sector (N2_128K 4..7) are skipped
    }
    ++erases_;
    busyUntilNs_ = nowNs + settings_.busyEraseNs;
    return;
  }
  if (m.size() == 5 && family == Family::Verify) {
    requestMisr(characterFlash, line(1), line(3), nowNs);
    return;
  }
  if (m.size() == kPageMessageBytes && family == Family::Write) {
    programPage(characterFlash, line(1), m.data() + 3, nowNs);
    return;
  }
  refuse(std::to_string(m.size()) + "-byte message with mode byte " + hex(first));
}

std::string FlashTvChip::info() const {
  return std::string("model=flash variant=") + layout_.name + " isp=" + (inIsp_ ? "1" : "0") +
         " erases=" + std::to_string(erases_) + " pages=" + std::to_string(pages_) +
         " misrs=" + std::to_string(misrs_) + " rejected=" + std::to_string(rejected_) +
         " last-reject=" + lastReject_;
}

NorArray* FlashTvChip::array(const std::string& area) {
  if (area == "large") return &large_;
  if (area == "char") return &character_;
  return nullptr;
}

const NorArray* FlashTvChip::array(const std::string& area) const {
  if (area == "large") return &large_;
  if (area == "char") return &character_;
  return nullptr;
}

size_t FlashTvChip::readMemory(const std::string& area, size_t offset, uint8_t* out, size_t length) const {
  const NorArray* a = array(area);
  if (a == nullptr || offset >= a->size()) {
    return 0;
  }
  size_t n = 0;
  for (; n < length && offset + n < a->size(); ++n) {
    out[n] = a->at(offset + n);
  }
  return n;
}

size_t FlashTvChip::writeMemory(const std::string& area, size_t offset, const uint8_t* data, size_t length) {
  NorArray* a = array(area);
  if (a == nullptr || offset >= a->size()) {
    return 0;
  }
  const size_t n = std::min(length, a->size() - offset);
  a->store(offset, data, n);
  return n;
}

bool FlashTvChip::armStuck(const std::string& area, size_t offset, uint32_t mask, bool value) {
  NorArray* a = array(area);
  return a != nullptr && a->armStuck(offset, static_cast<uint8_t>(mask), value);
}

bool FlashTvChip::setState(const std::string& key, uint64_t value, uint64_t nowNs) {
  if (key == "isp") {
    inIsp_ = value != 0;
    misr_.reset();
    return true;
  }
  if (key == "busy-us") {
    busyUntilNs_ = nowNs + value * 1000;
    return true;
  }
  return false;
}

}  // namespace orvik::bench
