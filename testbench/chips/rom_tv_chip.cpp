/*
 * Models the ROM-family chip's bus port. OnWrite collects a message and refuses it early when its
 * first byte or its length is wrong. EndMessage runs at the next start or at a stop and hands a
 * whole unbroken message to Act. Act changes the ISP state, sets the pulse width, programs cells
 * or picks what the next read returns. A read start builds the answer from that pick, and OnRead
 * hands it out byte by byte.
 */
#include "rom_tv_chip.h"

#include <algorithm>

namespace orvik::bench {
namespace {

constexpr uint8_t kStatus = 0x80;
constexpr uint8_t kLeave = 0x00;
constexpr uint8_t kPulse = 0x81;
constexpr uint8_t kStatusInIsp = 0x80;
constexpr uint8_t kStatusRefused = 0x40;
constexpr uint8_t kStatusBusy = 0x20;
constexpr uint16_t kWordMask = 0x0FFF;

// The bench's byte view of a section (word cells show as two bytes, low byte first): calls
// visit(n, cell, highByte) for the bytes from `offset` on, until `length` or the section's
// end; gives the number of bytes visited.
template <class Visit>
size_t WalkBytes(const RomSection& s, size_t offset, size_t length, Visit visit) {
  // With word cells two bytes map to one cell, so byte offset 5 is the high byte of cell 2. The
  // walk stops at the first byte whose cell lies past the section.
  const size_t width = s.wordCells ? 2 : 1;
  size_t n = 0;
  for (; n < length; ++n) {
    const size_t cell = (offset + n) / width;
    if (cell >= s.cells) {
      break;
    }
    visit(n, cell, width == 2 && (offset + n) % 2 == 1);
  }
  return n;
}

}  // namespace

const std::vector<RomSection>& RomSections() {
  // Each entry gives the area name, write mode, verify mode, cell count, cells per write message
  // and whether the cells are 12-bit words.
  static const std::vector<RomSection> sections = {
      {"program", 0x88, 0x08, 0x10000, 8, false},
      {"packet26", 0x98, 0x18, 0x1000, 4, false},
      {"character", 0x90, 0x10, 0x2400, 4, true},
  };
  return sections;
}

RomTvChip::RomTvChip(const RomChipSettings& settings) : settings_(settings) {
  for (size_t i = 0; i < RomSections().size(); ++i) {
    memory_.emplace_back(RomSections()[i].cells, Blank(i));
  }
  stuck_.resize(RomSections().size());
}

uint16_t RomTvChip::Blank(size_t section) const {
  return RomSections()[section].wordCells ? kWordMask : 0xFF;
}

int RomTvChip::SectionByMode(uint8_t mode, bool write) const {
  for (size_t i = 0; i < RomSections().size(); ++i) {
    if ((write ? RomSections()[i].writeMode : RomSections()[i].verifyMode) == mode) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int RomTvChip::SectionByArea(const std::string& area) const {
  for (size_t i = 0; i < RomSections().size(); ++i) {
    if (area == RomSections()[i].area) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Returns 0 for an unknown command, which OnWrite refuses. Write lengths: Program 3 + 8 = 11,
// Packet26 3 + 4 = 7, Character 3 + 4 * 2 = 11. Act also accepts 0x81 alone as a read-back query.
size_t RomTvChip::ExpectedLength(uint8_t command) const {
  if (command == settings_.entryCode || command == kStatus || command == kLeave) {
    return 1;
  }
  if (command == kPulse) {
    return 2;
  }
  const int w = SectionByMode(command, true);
  if (w >= 0) {
    const RomSection& s = RomSections()[w];
    return 3 + s.cellsPerMessage * (s.wordCells ? 2 : 1);
  }
  if (SectionByMode(command, false) >= 0) {
    return 3;
  }
  return 0;
}

bool RomTvChip::Refuse(const std::string& why) {
  ++rejected_;
  lastReject_ = why;
  refusedSinceEntry_ = true;
  return false;
}

bool RomTvChip::OnStart(bool read, uint64_t nowNs) {
  // A start first closes any open write message, so a repeated start acts on it before the new
  // segment begins. startNs_ then dates the busy check for the whole segment.
  EndMessage(nowNs);
  startNs_ = nowNs;
  if (!read) {
    message_.clear();
    messageOpen_ = true;
    messageBroken_ = false;
    return true;
  }
  answer_.clear();
  answerIndex_ = 0;
  // A read is acknowledged only with a pending answer and, apart from status, only when the chip
  // is not busy. The answer is built here at start.
  switch (pending_) {
    case Pending::kNone:
      return false;
    case Pending::kStatus:
      answer_.push_back(static_cast<uint8_t>((inIsp_ ? kStatusInIsp : 0) |
                                             (refusedSinceEntry_ ? kStatusRefused : 0) |
                                             (Busy(nowNs) ? kStatusBusy : 0)));
      return true;
    case Pending::kPulse:
      if (Busy(nowNs)) return false;
      answer_.push_back(pulse_);
      return true;
    case Pending::kCell: {
      if (Busy(nowNs)) return false;
      const uint16_t v = memory_[pendingSection_][pendingAddress_];
      if (RomSections()[pendingSection_].wordCells) {
        // Character word 0x0ABC is sent as 0xFA then 0xBC: the upper nibble with its top four bits
        // set, then the low byte.
        answer_.push_back(static_cast<uint8_t>((v >> 8) | 0xF0));
        answer_.push_back(static_cast<uint8_t>(v & 0xFF));
      } else {
        answer_.push_back(static_cast<uint8_t>(v));
      }
      ++reads_;
      return true;
    }
  }
  return false;
}

bool RomTvChip::OnWrite(uint8_t byte) {
  if (!messageOpen_ || messageBroken_) {
    return false;
  }
  bool ack = true;
  if (message_.empty()) {
    // The status request passes in every state, and the entry code passes outside ISP. Inside ISP
    // the entry code must wait out the busy window like any other command.
    const bool always = byte == kStatus || (!inIsp_ && byte == settings_.entryCode);
    if (!always && !inIsp_) {
      ack = Refuse("message before ISP entry");
    } else if (!always && Busy(startNs_)) {
      ack = Refuse("message during the busy window");
    } else if (ExpectedLength(byte) == 0) {
      ack = Refuse("unknown command byte");
    }
  } else if (message_.size() >= ExpectedLength(message_[0])) {
    ack = Refuse("message longer than " + std::to_string(message_.size()) + " bytes");
  }
  if (ack) {
    message_.push_back(byte);
  } else {
    messageBroken_ = true;
  }
  return ack;
}

uint8_t RomTvChip::OnRead() {
  if (answerIndex_ >= answer_.size()) {
    return 0xFF;
  }
  return answer_[answerIndex_++];
}

void RomTvChip::OnStop(uint64_t nowNs) {
  EndMessage(nowNs);
}

void RomTvChip::EndMessage(uint64_t nowNs) {
  if (!messageOpen_) {
    return;
  }
  messageOpen_ = false;
  // A broken or empty segment leaves the pending answer as it was. Any message that is acted on
  // clears it first, so a read after a pulse write is not acknowledged.
  if (messageBroken_ || message_.empty()) {
    return;
  }
  pending_ = Pending::kNone;
  Act(nowNs);
}

void RomTvChip::Store(size_t section, uint32_t address, uint16_t value) {
  memory_[section][address] = static_cast<uint16_t>(stuck_[section].Apply(address, value) & Blank(section));
}

void RomTvChip::Act(uint64_t nowNs) {
  const std::vector<uint8_t>& m = message_;
  const uint8_t command = m[0];
  const bool pulseQuery = command == kPulse && m.size() == 1;
  // A message shorter than its command needs, such as a 2-byte Program write, is refused here.
  // Only 0x81 alone may be short.
  if (m.size() != ExpectedLength(command) && !pulseQuery) {
    Refuse(std::to_string(m.size()) + "-byte message for command " + std::to_string(command));
    return;
  }
  if (command == kStatus) {
    pending_ = Pending::kStatus;
    return;
  }
  if (!inIsp_) {
    inIsp_ = true;  // only the entry code gets this far outside ISP
    refusedSinceEntry_ = false;
    return;
  }
  if (command == settings_.entryCode) {
    return;
  }
  if (command == kLeave) {
    inIsp_ = false;
    return;
  }
  if (pulseQuery) {
    pending_ = Pending::kPulse;
    return;
  }
  if (command == kPulse) {
    pulse_ = m[1];
    return;
  }
  const uint32_t address = static_cast<uint32_t>(m[1] << 8 | m[2]);
  const int verify = SectionByMode(command, false);
  if (verify >= 0) {
    if (address >= RomSections()[verify].cells) {
      Refuse("cell address outside the section");
      return;
    }
    pending_ = Pending::kCell;
    pendingSection_ = verify;
    pendingAddress_ = address;
    return;
  }
  const int section = SectionByMode(command, true);
  const RomSection& s = RomSections()[section];
  if (pulse_ == 0) {
    Refuse("programming without a pulse width");
    return;
  }
  // The cells of one message are 16 apart. Program at A = 0x10 covers 0x10..0x80, so A must stay
  // below cells - 112.
  const uint32_t last = address + 16 * (s.cellsPerMessage - 1);
  if (last >= s.cells) {
    Refuse("write message reaches beyond the section");
    return;
  }
  for (unsigned k = 0; k < s.cellsPerMessage; ++k) {
    const uint32_t a = address + 16 * k;
    uint16_t value;
    if (s.wordCells) {
      // Character data is the low byte, then a byte whose low nibble holds the upper four bits;
      // its other nibble is ignored. ANDing with the old cell means programming only clears bits.
      value = static_cast<uint16_t>(m[3 + 2 * k] | ((m[4 + 2 * k] & 0x0F) << 8));
    } else {
      value = m[3 + k];
    }
    Store(section, a, static_cast<uint16_t>(memory_[section][a] & value));
  }
  ++writes_;
  // Only a successful write starts the busy window. With a busyWriteNs of 0 the window ends at
  // once.
  busyUntilNs_ = nowNs + settings_.busyWriteNs;
}

std::string RomTvChip::Info() const {
  return std::string("model=rom isp=") + (inIsp_ ? "1" : "0") + " pulse=" + std::to_string(pulse_) +
         " writes=" + std::to_string(writes_) + " reads=" + std::to_string(reads_) +
         " rejected=" + std::to_string(rejected_) + " last-reject=" + lastReject_;
}

size_t RomTvChip::ReadMemory(const std::string& area, size_t offset, uint8_t* out, size_t length) const {
  const int section = SectionByArea(area);
  if (section < 0) {
    return 0;
  }
  return WalkBytes(RomSections()[section], offset, length, [&](size_t n, size_t cell, bool highByte) {
    const uint16_t v = memory_[section][cell];
    out[n] = static_cast<uint8_t>(highByte ? v >> 8 : v & 0xFF);
  });
}

size_t RomTvChip::WriteMemory(const std::string& area, size_t offset, const uint8_t* data, size_t length) {
  const int section = SectionByArea(area);
  if (section < 0) {
    return 0;
  }
  const RomSection& s = RomSections()[section];
  // A bench write sets bytes as given instead of ANDing them. For word cells each byte changes
  // only its half of the cell, and Store then drops bits above the 12th.
  return WalkBytes(s, offset, length, [&](size_t n, size_t cell, bool highByte) {
    uint16_t v = memory_[section][cell];
    if (highByte) {
      v = static_cast<uint16_t>((v & 0x00FF) | (data[n] << 8));
    } else if (s.wordCells) {
      v = static_cast<uint16_t>((v & 0xFF00) | data[n]);
    } else {
      v = data[n];
    }
    Store(section, static_cast<uint32_t>(cell), v);
  });
}

bool RomTvChip::ArmStuck(const std::string& area, size_t offset, uint32_t mask, bool value) {
  const int section = SectionByArea(area);
  // The mask is cut to the section's width, so a Character mask holding only bits above 0xFFF is
  // refused.
  if (section < 0 || offset >= RomSections()[section].cells || (mask & Blank(section)) == 0) {
    return false;
  }
  stuck_[section].Arm(offset, mask & Blank(section), value);
  Store(section, static_cast<uint32_t>(offset), memory_[section][offset]);
  return true;
}

bool RomTvChip::SetState(const std::string& key, uint64_t value, uint64_t nowNs) {
  if (key == "isp") {
    inIsp_ = value != 0;
    refusedSinceEntry_ = false;
    return true;
  }
  if (key == "busy-us") {
    busyUntilNs_ = nowNs + value * 1000;
    return true;
  }
  return false;
}

}  // namespace orvik::bench
