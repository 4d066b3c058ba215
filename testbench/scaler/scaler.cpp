#include "scaler.h"

#include <algorithm>

#include "loader_level1.h"
#include "scaler_core_loader.h"

namespace orvik::bench {
namespace {

std::string hex2(unsigned v) {
  static const char d[] = "0123456789ABCDEF";
  return std::string("0x") + d[(v >> 4) & 0xF] + d[v & 0xF];
}

std::unique_ptr<ScalerLoader> makeLoader(Scaler& scaler, const ScalerSettings& settings) {
  if (settings.loaderLevel == 2) {
    return std::make_unique<ScalerCoreLoader>(scaler);
  }
  return std::make_unique<LoaderLevel1>(scaler);
}

ScalerSettings withDefaults(ScalerSettings settings) {
  if (settings.flash.family == nullptr) settings.flash.family = jedecFlashFamilyByName(kDefaultScalerFlash);
  return settings;
}

}  // namespace

Scaler::Scaler(const ScalerSettings& settings)
    : settings_(withDefaults(settings)), flash_(settings_.flash), code_(kScalerCodeBytes, 0x00) {
  loader_ = makeLoader(*this, settings_);
}

Scaler::~Scaler() = default;

void Scaler::restoreAsBuilt() {
  static_cast<ScalerRunState&>(*this) = ScalerRunState();
  flash_.restoreAsBuilt();
  std::fill(code_.begin(), code_.end(), uint8_t{0});
  loader_->restoreAsBuilt();
}

void Scaler::sync(uint64_t busNs) {
  if (loader_->running()) {
    loader_->advanceTo(busNs);
  }
  setClock(busNs);
}

bool Scaler::refuse(const std::string& why) {
  ++refused_;
  lastRefusal_ = why;
  return false;
}

bool Scaler::ispStart(bool read) {
  endMessage();  // a repeated start ends the message before it
  if (!read) {
    message_.clear();
    messageOpen_ = true;
  }
  return true;
}

bool Scaler::acceptFirst(uint8_t byte) {
  switch (byte) {
    case kIspEnterKey:
      keyMatches_ = true;
      return true;
    case kIspEnter:
      return armed_ || refuse("0x15 without 0x05 and the right key before it");
    case kIspScratch:
    case kIspLeave:
      pointer_ = byte;
      return true;
    case kIspFlashAccess:
    case kIspUploadOpen:
    case kIspStartLoader:
      return isp_ || refuse("command " + hex2(byte) + " outside ISP mode");
    case kIspUploadData:
      if (!isp_) return refuse("upload data outside ISP mode");
      return uploadOpen_ || refuse("upload data without 0x20 before it");
    case kIspMode:
    case kIspData:
    case kIspAddressLow:
    case kIspAddressMiddle:
    case kIspAddressHigh:
      if (!isp_) return refuse("register " + hex2(byte) + " outside ISP mode");
      pointer_ = byte;
      return true;
    default:
      return refuse("unknown command or register " + hex2(byte));
  }
}

bool Scaler::acceptRegister(uint8_t reg, uint8_t value) {
  switch (reg) {
    case kIspMode:
      mode_ = value;
      if (value == kModeWriteStrobe) {
        if (!flashAccess_) return refuse("write strobe without 0xA1 (begin flash access)");
        ++strobes_;
        flash_.write(ispAddress(), data_, nowNs_);
      }
      return true;
    case kIspData:
      data_ = value;
      return true;
    case kIspAddressLow:
    case kIspAddressMiddle:
    case kIspAddressHigh:
      address_[reg - kIspAddressLow] = value;
      return true;
    case kIspScratch:
      scratch_ = value;
      return true;
    default:
      return refuse("write beyond the last register");
  }
}

bool Scaler::ispWrite(uint8_t byte) {
  if (!messageOpen_) {
    return false;
  }
  bool ack;
  if (message_.empty()) {
    ack = acceptFirst(byte);
  } else {
    switch (message_[0]) {
      case kIspEnterKey: {
        const size_t index = message_.size() - 1;
        if (index >= settings_.ispKey.size()) {
          ack = refuse("more than four key bytes");
        } else {
          keyMatches_ = keyMatches_ && byte == settings_.ispKey[index];
          ack = true;
        }
        break;
      }
      case kIspUploadData:
        if (uploadPointer_ >= code_.size()) {
          ack = refuse("upload beyond the code memory");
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
        ack = acceptRegister(static_cast<uint8_t>(pointer_), byte);
        if (ack) ++pointer_;
        break;
      default:
        ack = refuse("command " + hex2(message_[0]) + " takes no bytes");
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

void Scaler::endMessage() {
  if (!messageOpen_) {
    return;
  }
  messageOpen_ = false;
  if (message_.empty()) {
    return;
  }
  switch (message_[0]) {
    case kIspEnterKey:
      armed_ = message_.size() == 1 + settings_.ispKey.size() && keyMatches_;
      if (!armed_) refuse("ISP entry key does not match");
      break;
    case kIspEnter:
      if (message_.size() == 1 && armed_) isp_ = true;
      armed_ = false;
      break;
    case kIspFlashAccess:
      flashAccess_ = true;
      loader_->halt();
      break;
    case kIspLeave:
      isp_ = false;
      flashAccess_ = false;
      uploadOpen_ = false;
      armed_ = false;
      break;
    case kIspUploadOpen:
      uploadOpen_ = true;
      uploadPointer_ = 0;
      loader_->halt();
      break;
    case kIspUploadData:
      ++uploads_;
      break;
    case kIspStartLoader:
      flashAccess_ = false;
      uploadOpen_ = false;
      loader_->start();
      break;
    default:
      break;
  }
}

uint8_t Scaler::ispRead() {
  switch (pointer_) {
    case kIspData:
      if (isp_ && flashAccess_ && mode_ == kModeRead) {
        data_ = flash_.read(ispAddress(), nowNs_);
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

void Scaler::ispStop() {
  endMessage();
}

bool Scaler::detectStart(bool read) {
  detectMessageStart_ = !read;
  return true;
}

bool Scaler::detectWrite(uint8_t byte) {
  if (detectMessageStart_) {
    detectPointer_ = byte;
    detectMessageStart_ = false;
  }
  return true;
}

uint8_t Scaler::detectRead() {
  return detectPointer_ == 0 ? settings_.detectByte : 0x00;
}

std::string Scaler::info() const {
  return std::string("model=scaler variant=") + settings_.variant + " isp=" + (isp_ ? "1" : "0") +
         " loader-mute=" + (loaderMute_ ? "1" : "0") + " access=" + (flashAccess_ ? "1" : "0") +
         " uploads=" + std::to_string(uploads_) + " upload-bytes=" + std::to_string(uploadPointer_) +
         " strobes=" + std::to_string(strobes_) + " " + flash_.info() + " " + loader_->info() +
         " refused=" + std::to_string(refused_) + " last-refusal=" + lastRefusal_;
}

size_t Scaler::readMemory(const std::string& area, size_t offset, uint8_t* out, size_t length) const {
  if (area == "flash") {
    const size_t size = flash_.bytes();
    size_t n = 0;
    for (; n < length && offset + n < size; ++n) out[n] = flash_.peek(static_cast<uint32_t>(offset + n));
    return n;
  }
  if (area == "code") {
    if (offset >= code_.size()) return 0;
    const size_t n = std::min(length, code_.size() - offset);
    std::copy_n(code_.begin() + static_cast<std::ptrdiff_t>(offset), n, out);
    return n;
  }
  return loader_->readMemory(area, offset, out, length);
}

size_t Scaler::writeMemory(const std::string& area, size_t offset, const uint8_t* data, size_t length) {
  if (area == "flash") {
    NorArray& cells = flash_.cells();
    if (offset >= cells.size()) return 0;
    const size_t n = std::min(length, cells.size() - offset);
    cells.store(offset, data, n);
    return n;
  }
  if (area == "code") {
    if (offset >= code_.size()) return 0;
    const size_t n = std::min(length, code_.size() - offset);
    std::copy_n(data, n, code_.begin() + static_cast<std::ptrdiff_t>(offset));
    return n;
  }
  return loader_->writeMemory(area, offset, data, length);
}

bool Scaler::armStuck(const std::string& area, size_t offset, uint32_t mask, bool value) {
  return area == "flash" && flash_.cells().armStuck(offset, static_cast<uint8_t>(mask), value);
}

bool Scaler::setState(const std::string& key, uint64_t value) {
  if (key == "isp") {
    isp_ = value != 0;
    flashAccess_ = isp_ && flashAccess_;
    return true;
  }
  if (key == "reset") {
    isp_ = armed_ = flashAccess_ = uploadOpen_ = false;
    loader_->halt();
    flash_.powerOn();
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
