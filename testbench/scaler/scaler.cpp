/*
 * Models the scaler's ISP bus interface to a JedecFlash, together with a loader slave. IspStart,
 * IspWrite and IspStop build a message: AcceptFirst decides whether the first byte is acknowledged
 * and sets the register pointer, and later bytes feed the key check, the code upload or
 * AcceptRegister. EndMessage then acts on the whole message once it ends. ISP mode needs a key
 * message matching settings_.ispKey followed by a lone enter message, and flash access, upload and
 * loader start are taken only in ISP mode. Refusals are counted with their reason for Info, and
 * ReadMemory, WriteMemory and ArmStuck give the bench direct access to flash, code memory and the
 * loader's memory.
 */
#include "scaler.h"

#include <algorithm>

#include "loader_level1.h"
#include "scaler_core_loader.h"

namespace orvik::bench {
namespace {

// Two uppercase hex digits of the low byte, for example 0x3C gives "0x3C".
std::string Hex2(unsigned v) {
  static const char d[] = "0123456789ABCDEF";
  return std::string("0x") + d[(v >> 4) & 0xF] + d[v & 0xF];
}

std::unique_ptr<ScalerLoader> MakeLoader(Scaler& scaler, const ScalerSettings& settings) {
  // Level 2 gets the core-run loader, and any other level gets LoaderLevel1.
  if (settings.loaderLevel == 2) {
    return std::make_unique<ScalerCoreLoader>(scaler);
  }
  return std::make_unique<LoaderLevel1>(scaler);
}

ScalerSettings WithDefaults(ScalerSettings settings) {
  if (settings.flash.family == nullptr) settings.flash.family = JedecFlashFamilyByName(kDefaultScalerFlash);
  return settings;
}

}  // namespace

Scaler::Scaler(const ScalerSettings& settings)
    : settings_(WithDefaults(settings)), flash_(settings_.flash), code_(kScalerCodeBytes, 0x00) {
  // The loader keeps a reference to this Scaler, so it is made in the body once the other members
  // are built.
  loader_ = MakeLoader(*this, settings_);
}

Scaler::~Scaler() = default;

void Scaler::RestoreAsBuilt() {
  // Resets the run state, then restores flash, code memory and loader, each through its own reset.
  static_cast<ScalerRunState&>(*this) = ScalerRunState();
  flash_.RestoreAsBuilt();
  std::fill(code_.begin(), code_.end(), uint8_t{0});
  loader_->RestoreAsBuilt();
}

void Scaler::Sync(uint64_t busNs) {
  // The loader catches up to the bus time before the scaler's clock moves to it.
  if (loader_->Running()) {
    loader_->AdvanceTo(busNs);
  }
  SetClock(busNs);
}

bool Scaler::Refuse(const std::string& why) {
  ++refused_;
  lastRefusal_ = why;
  return false;
}

bool Scaler::IspStart(bool read) {
  EndMessage();  // a repeated start ends the message before it
  // A read start opens no message, so writes after it are not acknowledged until a write start.
  if (!read) {
    message_.clear();
    messageOpen_ = true;
  }
  return true;
}

bool Scaler::AcceptFirst(uint8_t byte) {
  switch (byte) {
    // keyMatches_ starts true, and each key byte that follows can only clear it.
    case kIspEnterKey:
      keyMatches_ = true;
      return true;
    case kIspEnter:
      // Acknowledged only while an earlier key message has armed entry.
      return armed_ || Refuse("0x15 without 0x05 and the right key before it");
    case kIspScratch:
    case kIspLeave:
      // pointer_ takes the command byte itself, which is also the register that the bytes after it
      // write.
      pointer_ = byte;
      return true;
    case kIspFlashAccess:
    case kIspUploadOpen:
    case kIspStartLoader:
      return isp_ || Refuse("command " + Hex2(byte) + " outside ISP mode");
    case kIspUploadData:
      if (!isp_) return Refuse("upload data outside ISP mode");
      return uploadOpen_ || Refuse("upload data without 0x20 before it");
    case kIspMode:
    case kIspData:
    case kIspAddressLow:
    case kIspAddressMiddle:
    case kIspAddressHigh:
      if (!isp_) return Refuse("register " + Hex2(byte) + " outside ISP mode");
      pointer_ = byte;
      return true;
    default:
      return Refuse("unknown command or register " + Hex2(byte));
  }
}

bool Scaler::AcceptRegister(uint8_t reg, uint8_t value) {
  switch (reg) {
    case kIspMode:
      mode_ = value;
      // Writing the write-strobe value to the mode register makes one flash write cycle with the
      // current data and address registers.
      if (value == kModeWriteStrobe) {
        if (!flashAccess_) return Refuse("write strobe without 0xA1 (begin flash access)");
        ++strobes_;
        flash_.Write(IspAddress(), data_, nowNs_);
      }
      return true;
    case kIspData:
      data_ = value;
      return true;
    case kIspAddressLow:
    case kIspAddressMiddle:
    case kIspAddressHigh:
      // Indexes address_ by the register's distance from kIspAddressLow.
      address_[reg - kIspAddressLow] = value;
      return true;
    case kIspScratch:
      scratch_ = value;
      return true;
    default:
      return Refuse("write beyond the last register");
  }
}

bool Scaler::IspWrite(uint8_t byte) {
  if (!messageOpen_) {
    return false;
  }
  bool ack;
  if (message_.empty()) {
    ack = AcceptFirst(byte);
  } else {
    switch (message_[0]) {
      case kIspEnterKey: {
        const size_t index = message_.size() - 1;
        // A key byte beyond the key length is not acknowledged. A wrong byte clears keyMatches_,
        // yet it is still acknowledged; the result only shows when the message ends.
        if (index >= settings_.ispKey.size()) {
          ack = Refuse("more than four key bytes");
        } else {
          keyMatches_ = keyMatches_ && byte == settings_.ispKey[index];
          ack = true;
        }
        break;
      }
      case kIspUploadData:
        // The upload pointer carries on across upload-data messages and goes back to 0 only when
        // an upload-open message ends.
        if (uploadPointer_ >= code_.size()) {
          ack = Refuse("upload beyond the code memory");
        } else {
          code_[uploadPointer_++] = byte;
          codeLoaded_ = true;
          ack = true;
        }
        break;
      case kIspMode:
      case kIspData:
      case kIspAddressLow:
      case kIspAddressMiddle:
      case kIspAddressHigh:
      case kIspScratch:
        // The pointer moves on after each accepted byte, so further bytes in the same message
        // write the following register numbers.
        ack = AcceptRegister(static_cast<uint8_t>(pointer_), byte);
        if (ack) ++pointer_;
        break;
      default:
        ack = Refuse("command " + Hex2(message_[0]) + " takes no bytes");
        break;
    }
  }
  if (ack) {
    message_.push_back(byte);
  } else {
    messageOpen_ = false;  // the master stops after a NACK; the message is dropped
  }
  return ack;
}

void Scaler::EndMessage() {
  if (!messageOpen_) {
    return;
  }
  messageOpen_ = false;
  if (message_.empty()) {
    return;
  }
  switch (message_[0]) {
    case kIspEnterKey:
      // Arming needs exactly the command plus one byte per key byte, all matching; a short key
      // refuses.
      armed_ = message_.size() == 1 + settings_.ispKey.size() && keyMatches_;
      if (!armed_) Refuse("ISP entry key does not match");
      break;
    case kIspEnter:
      // Enter must be a lone byte. Armed entry is used up either way, so a failed enter needs the
      // key sent again.
      if (message_.size() == 1 && armed_) isp_ = true;
      armed_ = false;
      break;
    case kIspFlashAccess:
      flashAccess_ = true;
      // Opening flash access halts the loader, so the two do not both drive the flash.
      loader_->Halt();
      break;
    case kIspLeave:
      // Leaving clears every ISP permission but keeps the uploaded code and codeLoaded_.
      isp_ = false;
      flashAccess_ = false;
      uploadOpen_ = false;
      armed_ = false;
      break;
    case kIspUploadOpen:
      uploadOpen_ = true;
      uploadPointer_ = 0;
      loader_->Halt();
      break;
    case kIspUploadData:
      ++uploads_;
      break;
    case kIspStartLoader:
      flashAccess_ = false;
      uploadOpen_ = false;
      // The loader starts with flash access and upload closed; it refuses messages unless code was
      // uploaded.
      loader_->Start();
      break;
    default:
      break;
  }
}

uint8_t Scaler::IspRead() {
  switch (pointer_) {
    case kIspData:
      // Only a read of the data register in ISP mode, with flash access and the read mode set,
      // makes a flash read cycle. Otherwise it returns the last data_.
      if (isp_ && flashAccess_ && mode_ == kModeRead) {
        data_ = flash_.Read(IspAddress(), nowNs_);
      }
      return data_;
    case kIspMode:
      return mode_;
    case kIspAddressLow:
    case kIspAddressMiddle:
    case kIspAddressHigh:
      return address_[pointer_ - kIspAddressLow];
    case kIspScratch:
      return scratch_;
    default:
      return 0xFF;
  }
}

void Scaler::IspStop() {
  EndMessage();
}

bool Scaler::DetectStart(bool read) {
  // The first byte written after a write start becomes the detect pointer; later bytes are
  // acknowledged and ignored.
  detectMessageStart_ = !read;
  return true;
}

bool Scaler::DetectWrite(uint8_t byte) {
  if (detectMessageStart_) {
    detectPointer_ = byte;
    detectMessageStart_ = false;
  }
  return true;
}

uint8_t Scaler::DetectRead() {
  return detectPointer_ == 0 ? settings_.detectByte : 0x00;
}

std::string Scaler::Info() const {
  return std::string("model=scaler variant=") + settings_.variant + " isp=" + (isp_ ? "1" : "0") +
         " loader-mute=" + (loaderMute_ ? "1" : "0") + " access=" + (flashAccess_ ? "1" : "0") +
         " uploads=" + std::to_string(uploads_) + " upload-bytes=" + std::to_string(uploadPointer_) +
         " strobes=" + std::to_string(strobes_) + " " + flash_.Info() + " " + loader_->Info() +
         " refused=" + std::to_string(refused_) + " last-refusal=" + lastRefusal_;
}

size_t Scaler::ReadMemory(const std::string& area, size_t offset, uint8_t* out, size_t length) const {
  if (area == "flash") {
    const size_t size = flash_.Bytes();
    size_t n = 0;
    // Bench reads go through Peek, so no bus cycle or busy state is involved, and they stop at the
    // flash size.
    for (; n < length && offset + n < size; ++n) out[n] = flash_.Peek(static_cast<uint32_t>(offset + n));
    return n;
  }
  if (area == "code") {
    if (offset >= code_.size()) return 0;
    const size_t n = std::min(length, code_.size() - offset);
    std::copy_n(code_.begin() + static_cast<std::ptrdiff_t>(offset), n, out);
    return n;
  }
  return loader_->ReadMemory(area, offset, out, length);
}

size_t Scaler::WriteMemory(const std::string& area, size_t offset, const uint8_t* data, size_t length) {
  if (area == "flash") {
    NorArray& cells = flash_.Cells();
    if (offset >= cells.Size()) return 0;
    const size_t n = std::min(length, cells.Size() - offset);
    // A bench write stores bytes directly into the array instead of programming them through
    // commands.
    cells.Store(offset, data, n);
    return n;
  }
  if (area == "code") {
    if (offset >= code_.size()) return 0;
    const size_t n = std::min(length, code_.size() - offset);
    std::copy_n(data, n, code_.begin() + static_cast<std::ptrdiff_t>(offset));
    return n;
  }
  return loader_->WriteMemory(area, offset, data, length);
}

bool Scaler::ArmStuck(const std::string& area, size_t offset, uint32_t mask, bool value) {
  // Only the flash supports stuck bits, and the mask is cut to its low eight bits.
  return area == "flash" && flash_.Cells().ArmStuck(offset, static_cast<uint8_t>(mask), value);
}

bool Scaler::SetState(const std::string& key, uint64_t value) {
  if (key == "isp") {
    isp_ = value != 0;
    // Turning ISP off also ends flash access; turning it on does not grant flash access.
    flashAccess_ = isp_ && flashAccess_;
    return true;
  }
  if (key == "reset") {
    // A reset leaves ISP, halts the loader and powers the flash on, which keeps its contents but
    // clears its command state.
    isp_ = armed_ = flashAccess_ = uploadOpen_ = false;
    loader_->Halt();
    flash_.PowerOn();
    std::fill(code_.begin(), code_.end(), 0x00);  // the code memory is RAM
    codeLoaded_ = false;
    return true;
  }
  if (key == "loader-mute") {
    loaderMute_ = value != 0;
    return true;
  }
  return false;
}

}  // namespace orvik::bench
