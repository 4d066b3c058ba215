/*
 * Models the register RAM on the bench bus. OnStart resets subaddress collection for writes.
 * OnWrite gathers the subaddress bytes first and then stores data through the stuck-bit mask.
 * OnRead returns bytes from the same pointer, and both OnWrite and OnRead advance it modulo the
 * size. The bench-side ReadMemory, WriteMemory and ArmStuck accept only the area "mem".
 */
#include "register_ram_chip.h"

namespace orvik::bench {

// A size of 0 becomes one byte, so the modulo in OnWrite and OnRead never divides by zero.
// settings_.size is then rewritten to the real size.
RegisterRamChip::RegisterRamChip(const RegisterRamSettings& settings)
    : settings_(settings), memory_(settings.size == 0 ? 1 : settings.size, settings.fill) {
  if (settings_.subaddressBytes > 4) {
    settings_.subaddressBytes = 4;
  }
  settings_.size = memory_.size();
}

bool RegisterRamChip::OnStart(bool read, uint64_t) {
  if (settings_.subaddressBytes == 0) {
    pointer_ = 0;
  }
  if (!read) {
    subaddressSeen_ = 0;
    subaddress_ = 0;
  }
  return true;
}

bool RegisterRamChip::OnWrite(uint8_t byte) {
  if (subaddressSeen_ < settings_.subaddressBytes) {
    // Subaddress bytes arrive high first: with 2 subaddress bytes, 0x01 then 0x20 give 0x0120. The
    // cap of 4 bytes keeps the shift inside the 64-bit accumulator.
    subaddress_ = (subaddress_ << 8) | byte;
    ++subaddressSeen_;
    if (subaddressSeen_ == settings_.subaddressBytes) {
      // An out-of-range subaddress is not acknowledged and leaves the pointer as it was. Any
      // further data bytes in that write then go to the old pointer.
      if (subaddress_ >= memory_.size()) {
        return false;
      }
      pointer_ = static_cast<size_t>(subaddress_);
    }
    return true;
  }
  Store(pointer_, byte);
  pointer_ = (pointer_ + 1) % memory_.size();
  ++writes_;
  return true;
}

uint8_t RegisterRamChip::OnRead() {
  const uint8_t value = memory_[pointer_];
  pointer_ = (pointer_ + 1) % memory_.size();
  ++reads_;
  return value;
}

void RegisterRamChip::OnStop(uint64_t) {}

void RegisterRamChip::Store(size_t offset, uint8_t value) {
  memory_[offset] = static_cast<uint8_t>(stuck_.Apply(offset, value));
}

std::string RegisterRamChip::Info() const {
  return "model=ram subaddress-bytes=" + std::to_string(settings_.subaddressBytes) +
         " size=" + std::to_string(memory_.size()) + " pointer=" + std::to_string(pointer_) +
         " writes=" + std::to_string(writes_) + " reads=" + std::to_string(reads_);
}

size_t RegisterRamChip::ReadMemory(const std::string& area, size_t offset, uint8_t* out,
                                   size_t length) const {
  if (area != "mem" || offset >= memory_.size()) {
    return 0;
  }
  size_t n = 0;
  for (; n < length && offset + n < memory_.size(); ++n) {
    out[n] = memory_[offset + n];
  }
  return n;
}

size_t RegisterRamChip::WriteMemory(const std::string& area, size_t offset, const uint8_t* data,
                                    size_t length) {
  if (area != "mem" || offset >= memory_.size()) {
    return 0;
  }
  size_t n = 0;
  for (; n < length && offset + n < memory_.size(); ++n) {
    Store(offset + n, data[n]);
  }
  return n;
}

bool RegisterRamChip::ArmStuck(const std::string& area, size_t offset, uint32_t mask, bool value) {
  if (area != "mem" || offset >= memory_.size() || (mask & 0xFF) == 0) {
    return false;
  }
  stuck_.Arm(offset, mask & 0xFF, value);
  // Storing the current byte again makes the new stuck bits show at once.
  Store(offset, memory_[offset]);
  return true;
}

bool RegisterRamChip::SetState(const std::string&, uint64_t, uint64_t) {
  return false;
}

}  // namespace orvik::bench
