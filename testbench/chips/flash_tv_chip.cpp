/*
 * Simulates the flash chip's in-system-programming protocol as a bus target with a large flash and
 * a Character flash. A write start opens a message; each byte is checked in OnWrite, and the whole
 * message is acted on at its stop or at a repeated start. The first message must be the lone entry
 * code, which enters ISP mode. After that the length and mode byte select a sector erase, a range
 * erase, a page program or a MISR request. A read start then returns the 16 MISR bytes, and every
 * start is refused while busyUntilNs_ lies ahead. Array, ReadMemory, WriteMemory, ArmStuck and
 * SetState give direct access to the arrays and the state, and Info reports the counters.
 */
#include "flash_tv_chip.h"

#include <algorithm>

#include "chip_misr.h"

namespace orvik::bench {
namespace {

// Its top bits are 01, so it is an erase mode; it is the only erase mode that carries two sector
// numbers.
constexpr uint8_t kWholeFlashErase = 0x45;
constexpr uint8_t kCharacterBit = 0x10;
constexpr uint8_t kInvalidModeBit = 0x08;

enum class Family { kErase, kWrite, kVerify, kNone };

// Family from the top two bits: 01 erase, 10 write, 11 verify, 00 none. Example: 0x45 >> 6 = 1, so
// 0x45 is an erase mode.
Family FamilyOf(uint8_t modeByte) {
  switch (modeByte >> 6) {
    case 1:
      return Family::kErase;
    case 2:
      return Family::kWrite;
    case 3:
      return Family::kVerify;
    default:
      return Family::kNone;
  }
}

// Uppercase hex with no leading zeros, e.g. 300 gives 0x12C; the do loop makes 0 come out as 0x0.
std::string Hex(unsigned v) {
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
      layout_(LayoutOfVariant(settings.variant)),
      large_(size_t{LargeFlashLines(layout_)} * kFlashLineBytes),
      character_(size_t{kCharacterSector.lastLine + 1} * kFlashLineBytes) {}

bool FlashTvChip::OnStart(bool read, uint64_t nowNs) {
  EndMessage(nowNs);  // a repeated start ends the message before it
  // While the chip is busy, every start is refused, for reads as well as writes.
  if (nowNs < busyUntilNs_) {
    return false;
  }
  if (read) {
    // A read is acknowledged only in ISP mode with a MISR result pending; resetting readIndex_
    // makes each read start send from byte 0.
    if (!inIsp_ || !misr_) {
      return false;
    }
    readIndex_ = 0;
    return true;
  }
  // Opens a fresh message; bytes are judged in OnWrite and the whole message in EndMessage.
  message_.clear();
  messageOpen_ = true;
  messageBroken_ = false;
  return true;
}

// The byte limit for a message, chosen by its first byte. Example: a first byte of 0x05 allows 4
// bytes, which covers a one-byte sector erase as well as a four-byte large-flash MISR request.
size_t FlashTvChip::LongestMessageFor(uint8_t first) const {
  if (first == settings_.entryCode) {
    return FamilyOf(first) == Family::kWrite ? kPageMessageBytes : 5;
  }
  if (first < 0x42) {
    return 4;  // sector number, line high byte, or the erase mode bytes 0x40 / 0x41
  }
  switch (FamilyOf(first)) {
    case Family::kErase:
      // The range erase carries two sector numbers after its mode byte; every other erase mode
      // carries one.
      return first == kWholeFlashErase ? 3 : 2;
    case Family::kWrite:
      return kPageMessageBytes;
    case Family::kVerify:
      return 5;
    case Family::kNone:
      break;
  }
  return 4;
}

bool FlashTvChip::OnWrite(uint8_t byte) {
  if (!messageOpen_ || messageBroken_) {
    return false;
  }
  bool ack;
  if (!inIsp_) {
    // Before ISP only a single byte equal to the entry code is acknowledged.
    ack = message_.empty() && byte == settings_.entryCode;
    if (!ack) {
      Refuse(message_.empty() ? "message before ISP entry" : "entry code followed by more bytes");
    }
  } else if (message_.empty() && byte >= 0x42 && (byte & kInvalidModeBit) != 0 &&
             byte != settings_.entryCode) {
    ack = Refuse("mode byte " + Hex(byte) + " has bit 3 set");
  } else if (message_.size() >= LongestMessageFor(message_.empty() ? byte : message_[0])) {
    ack = Refuse("message longer than " + std::to_string(message_.size()) + " bytes");
  } else {
    ack = true;
  }
  if (ack) {
    message_.push_back(byte);
  } else {
    // A broken message refuses every later byte and is dropped at its end without any action.
    messageBroken_ = true;
  }
  return ack;
}

uint8_t FlashTvChip::OnRead() {
  // Returns 0xFF when no MISR is pending or when all 16 bytes have already been read.
  if (!misr_ || readIndex_ >= misr_->size()) {
    return 0xFF;
  }
  return (*misr_)[readIndex_++];
}

void FlashTvChip::OnStop(uint64_t nowNs) {
  EndMessage(nowNs);
}

void FlashTvChip::EndMessage(uint64_t nowNs) {
  if (!messageOpen_) {
    return;
  }
  // Cleared first, so the stop that follows a repeated start finds no open message and does
  // nothing.
  messageOpen_ = false;
  if (messageBroken_ || message_.empty()) {
    return;
  }
  if (!inIsp_) {
    inIsp_ = true;  // only the lone entry code gets this far
    misr_.reset();
    return;
  }
  // Any complete message discards the pending MISR, so a MISR can only be read before the next
  // command.
  misr_.reset();
  Act(nowNs);
}

// Always returns false, so callers can use the result as the ack value; it also counts the refusal
// and keeps the reason for Info.
bool FlashTvChip::Refuse(const std::string& why) {
  ++rejected_;
  lastReject_ = why;
  return false;
}

bool FlashTvChip::LinesExist(bool characterFlash, uint32_t first, uint32_t last) const {
  if (first > last) {
    return false;
  }
  if (characterFlash) {
    return first >= kCharacterSector.firstLine && last <= kCharacterSector.lastLine;
  }
  // Every line of the range must lie in an existing sector; sectors are contiguous runs.
  uint32_t line = first;
  while (true) {
    const FlashSector* s = SectorOfLine(layout_.largeSectors, line);
    if (s == nullptr) {
      return false;
    }
    if (s->lastLine >= last) {
      return true;
    }
    line = s->lastLine + 1;
  }
}

bool FlashTvChip::EraseSector(bool characterFlash, unsigned number, std::string& why) {
  if (characterFlash) {
    if (number != kCharacterSector.number) {
      why = "Character sector " + std::to_string(number) + " does not exist";
      return false;
    }
    // The Character flash has a single sector, which is erased whole.
    character_.Erase(0, character_.Size());
    return true;
  }
  const FlashSector* s = SectorByNumber(layout_.largeSectors, number);
  if (s == nullptr) {
    why = "sector " + std::to_string(number) + " does not exist in " + layout_.name;
    return false;
  }
  // The byte range runs from the sector's first line through its last line, inclusive.
  large_.Erase(size_t{s->firstLine} * kFlashLineBytes,
               size_t{s->lastLine - s->firstLine + 1} * kFlashLineBytes);
  return true;
}

// Clocks each line from first through last into a fresh register. Data() is read without bounds
// checks, so callers must check the range with LinesExist first.
std::array<uint8_t, 16> FlashTvChip::MisrOf(bool characterFlash, uint32_t first, uint32_t last) const {
  const NorArray& a = characterFlash ? character_ : large_;
  ChipMisr misr;
  for (uint32_t line = first; line <= last; ++line) {
    misr.Clock(a.Data() + size_t{line} * kFlashLineBytes);
  }
  return misr.Bytes();
}

void FlashTvChip::RequestMisr(bool characterFlash, uint32_t first, uint32_t last, uint64_t nowNs) {
  if (!LinesExist(characterFlash, first, last)) {
    Refuse("MISR lines " + Hex(first) + ".." + Hex(last) + " outside the " +
           (characterFlash ? std::string("Character flash") : std::string("large flash of ") + layout_.name));
    return;
  }
  misr_ = MisrOf(characterFlash, first, last);
  ++misrs_;
  // The chip then refuses starts for busyMisrNs, so the result cannot be read back at once.
  busyUntilNs_ = nowNs + settings_.busyMisrNs;
}

void FlashTvChip::ProgramPage(bool characterFlash, uint32_t line, const uint8_t* data, uint64_t nowNs) {
  // The line must be a multiple of kFlashPageLines, and every line of the page must exist.
  if (line % kFlashPageLines != 0 || !LinesExist(characterFlash, line, line + kFlashPageLines - 1)) {
    Refuse("page at line " + Hex(line) + " is not a page of the " +
           (characterFlash ? std::string("Character flash") : std::string("large flash")));
    return;
  }
  NorArray& a = characterFlash ? character_ : large_;
  a.Program(size_t{line} * kFlashLineBytes, data, kFlashPageLines * kFlashLineBytes);
  ++pages_;
  busyUntilNs_ = nowNs + settings_.busyWriteNs;
}

void FlashTvChip::Act(uint64_t nowNs) {
  const std::vector<uint8_t>& m = message_;
  const uint8_t first = m[0];
  const bool characterFlash = (first & kCharacterBit) != 0;
  auto line = [&](size_t i) { return static_cast<uint32_t>(m[i] << 8 | m[i + 1]); };
  std::string why;

  // A repeated entry code in ISP mode is ignored; a single byte below 0x40 is a sector number to
  // erase in the large flash.
  if (m.size() == 1) {
    if (first == settings_.entryCode) {
      return;
    }
    if (first >= 0x40) {
      Refuse("one-byte message " + Hex(first));
      return;
    }
    if (!EraseSector(false, first, why)) {
      Refuse(why);
      return;
    }
    ++erases_;
    busyUntilNs_ = nowNs + settings_.busyEraseNs;
    return;
  }
  // Four bytes with a first byte below 0x42 are two line numbers for a large-flash MISR request;
  // there is no mode byte, so the Character flash cannot be chosen this way.
  if (m.size() == 4) {
    if (first >= 0x42) {
      Refuse("four-byte message starting " + Hex(first));
      return;
    }
    RequestMisr(false, line(0), line(2), nowNs);
    return;
  }
  // Every other form starts with a mode byte.
  if ((first & kInvalidModeBit) != 0) {
    Refuse("mode byte " + Hex(first) + " has bit 3 set");
    return;
  }
  const Family family = FamilyOf(first);
  if (m.size() == 2 && family == Family::kErase) {
    if (!EraseSector(characterFlash, m[1], why)) {
      Refuse(why);
      return;
    }
    ++erases_;
    busyUntilNs_ = nowNs + settings_.busyEraseNs;
    return;
  }
  if (m.size() == 3 && first == kWholeFlashErase) {
    // The first sector must not be greater than the last, and the last must not be above the
    // variant's highest sector number.
    if (m[1] > m[2] || m[2] > layout_.highestSectorNumber) {
      Refuse("sector range " + std::to_string(m[1]) + ".." + std::to_string(m[2]) + " invalid for " +
             layout_.name);
      return;
    }
    for (unsigned n = m[1]; n <= m[2]; ++n) {
      EraseSector(false, n, why);  // numbers without a sector (N2_128K 4..7) are skipped
    }
    // The whole range counts as one erase with one busy period, however many sectors it covers.
    ++erases_;
    busyUntilNs_ = nowNs + settings_.busyEraseNs;
    return;
  }
  // Verify message: mode byte, first line, last line.
  if (m.size() == 5 && family == Family::kVerify) {
    RequestMisr(characterFlash, line(1), line(3), nowNs);
    return;
  }
  // Page message: mode byte, line, then the page data starting at byte 3.
  if (m.size() == kPageMessageBytes && family == Family::kWrite) {
    ProgramPage(characterFlash, line(1), m.data() + 3, nowNs);
    return;
  }
  Refuse(std::to_string(m.size()) + "-byte message with mode byte " + Hex(first));
}

std::string FlashTvChip::Info() const {
  return std::string("model=flash variant=") + layout_.name + " isp=" + (inIsp_ ? "1" : "0") +
         " erases=" + std::to_string(erases_) + " pages=" + std::to_string(pages_) +
         " misrs=" + std::to_string(misrs_) + " rejected=" + std::to_string(rejected_) +
         " last-reject=" + lastReject_;
}

// Only "large" and "char" name an array; any other name gives nullptr.
NorArray* FlashTvChip::Array(const std::string& area) {
  if (area == "large") return &large_;
  if (area == "char") return &character_;
  return nullptr;
}

const NorArray* FlashTvChip::Array(const std::string& area) const {
  if (area == "large") return &large_;
  if (area == "char") return &character_;
  return nullptr;
}

// Copies up to the end of the array and returns the count copied; it returns 0 for an unknown area
// or an offset past the end.
size_t FlashTvChip::ReadMemory(const std::string& area, size_t offset, uint8_t* out, size_t length) const {
  const NorArray* a = Array(area);
  if (a == nullptr || offset >= a->Size()) {
    return 0;
  }
  size_t n = 0;
  for (; n < length && offset + n < a->Size(); ++n) {
    out[n] = a->At(offset + n);
  }
  return n;
}

size_t FlashTvChip::WriteMemory(const std::string& area, size_t offset, const uint8_t* data, size_t length) {
  NorArray* a = Array(area);
  if (a == nullptr || offset >= a->Size()) {
    return 0;
  }
  // Clipped at the array end. Example: offset 10 in a 16-byte array with length 100 stores 6
  // bytes.
  const size_t n = std::min(length, a->Size() - offset);
  a->Store(offset, data, n);
  return n;
}

bool FlashTvChip::ArmStuck(const std::string& area, size_t offset, uint32_t mask, bool value) {
  NorArray* a = Array(area);
  // The mask is narrowed to 8 bits, so only one byte's bits can be armed.
  return a != nullptr && a->ArmStuck(offset, static_cast<uint8_t>(mask), value);
}

bool FlashTvChip::SetState(const std::string& key, uint64_t value, uint64_t nowNs) {
  if (key == "isp") {
    inIsp_ = value != 0;
    // Setting ISP either way drops any pending MISR result.
    misr_.reset();
    return true;
  }
  if (key == "busy-us") {
    // The value is given in microseconds and stored as an absolute time in nanoseconds.
    busyUntilNs_ = nowNs + value * 1000;
    return true;
  }
  return false;
}

}  // namespace orvik::bench
