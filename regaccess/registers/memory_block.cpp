/*
 * Keeps a block's cached bytes with two per-byte bit masks: pending_ for bits to write and stale_
 * for bits to fetch. Setters change data_ and the masks, and the transfer passes hand the bytes
 * and masks to the block's access method, then clear the masks they used. AllocateBuffers and
 * CreateAccessMethod come first. Only kind 1 transfers a sub-range; other kinds fall back to
 * whole-block passes.
 */
#include "memory_block.h"

#include <cstdlib>
#include <cstring>

#include "access_method.h"
#include "register_flags.h"

namespace orvik::regaccess {

CMemoryBlock::CMemoryBlock(int accessMode, int kind, uint16_t number)
    : number_(number), kind_(kind), accessMode_(accessMode) {}

CMemoryBlock::~CMemoryBlock() = default;

void CMemoryBlock::SetPrefix(uint32_t address, uint16_t length) {
  start_ = address;
  // Stores the address big-endian in length bytes; for example, 0x1234 with length 3 gives 00 12
  // 34, and any byte more than four from the end is zero.
  prefix_.assign(length, 0);
  for (uint16_t i = 0; i < length; ++i) {
    uint32_t shift = 8u * (length - 1u - i);
    prefix_[i] = shift < 32 ? static_cast<uint8_t>(address >> shift) : 0;
  }
  numericPrefix_ = true;
}

void CMemoryBlock::SetSubaddressText(const std::string& text) {
  prefix_.clear();
  size_t i = 0;
  while (i < text.size() && prefix_.size() < 0xFFFF) {
    while (i < text.size() && text[i] == ' ') ++i;
    size_t end = i;
    while (end < text.size() && text[end] != ' ') ++end;
    if (end == i) break;
    std::string token = text.substr(i, end - i);
    // A token containing 0x is parsed with base 0, so as hex, and any other token as decimal; each
    // value keeps only its low 8 bits.
    int base = token.find("0x") != std::string::npos ? 0 : 10;
    long value = std::strtol(token.c_str(), nullptr, base);
    prefix_.push_back(static_cast<uint8_t>(static_cast<unsigned long>(value)));
    i = end;
  }
  numericPrefix_ = false;
}

void CMemoryBlock::AllocateBuffers() {
  data_.assign(count_, 0);
  stale_.assign(count_, 0);
  if (accessMode_ == kAccessReadOnly)
    pending_.clear();
  else
    pending_.assign(count_, 0);
  modified_ = false;
}

void CMemoryBlock::CreateAccessMethod(DeviceRegisters* device) {
  device_ = device;
  // Kind 1 needs per-byte addresses from a numeric prefix, so a block with a text subaddress uses
  // kind 2 instead.
  if (kind_ == 1 && !numericPrefix_) kind_ = 2;
  method_ = CAccessMethod::Create(kind_, device, this);
}

bool CMemoryBlock::Covers(uint32_t address, int accessMode, int protocol) const {
  if (accessMode != accessMode_) return false;
  if (!numericPrefix_) return protocol == 5 && address == start_;
  // Numeric prefixes are made for protocols 0..4 only; an explicit subaddress (protocol 5)
  // never shares a block with a numeric one.
  if (protocol < 0 || protocol > 4 || static_cast<size_t>(protocol) != prefix_.size()) return false;
  // Here the protocol equals the prefix length. Kind 1 covers every address inside its count_
  // bytes, while other kinds cover only their start; for example, start 0x40 with count 4 covers
  // 0x40..0x43.
  if (kind_ == 1) return address >= start_ && address - start_ < count_;
  return address == start_;
}

bool CMemoryBlock::ClampRange(uint32_t* first, uint32_t* count) const {
  if (*first >= count_) return false;
  // Clips the count to the bytes left after first; for example, count_ 8, first 6 and count 5 give
  // 2. Written as a subtraction so that first plus count cannot overflow.
  if (*count > count_ - *first) *count = count_ - *first;
  return *count > 0;
}

void CMemoryBlock::MarkStale(uint32_t first, uint32_t count) {
  if (accessMode_ == kAccessWriteOnly) return;
  MarkStaleForced(first, count);
}

void CMemoryBlock::MarkStaleForced(uint32_t first, uint32_t count) {
  // Stale bits are the complement of the pending bits, so a partly written byte is read only for
  // the bits not being written; without a pending mask, every bit is stale.
  if (ClampRange(&first, &count)) {
    for (uint32_t i = first; i < first + count; ++i)
      stale_[i] = pending_.empty() ? 0xFF : static_cast<uint8_t>(~pending_[i]);
  }
  modified_ = true;
}

void CMemoryBlock::MarkPending(uint32_t first, uint32_t count) {
  if (pending_.empty()) return;
  if (ClampRange(&first, &count))
    for (uint32_t i = first; i < first + count; ++i) pending_[i] = 0xFF;
  modified_ = true;
}

void CMemoryBlock::SetByte(uint32_t index, uint8_t value) {
  if (index >= count_) return;
  data_[index] = value;
  if (!pending_.empty()) pending_[index] = 0xFF;  // read-only blocks take no write mark
  stale_[index] = 0;
  modified_ = true;
}

uint8_t CMemoryBlock::GetByte(uint32_t index) const {
  return index < count_ ? data_[index] : 0;
}

void CMemoryBlock::SetBits(uint32_t index, uint32_t pos, uint32_t n, uint32_t value) {
  // Rejects fields that leave the byte; for example, pos 6 with n 3 would span bits 6..8 and is
  // ignored.
  if (pos >= 8 || pos + n > 8 || index >= count_) return;
  uint8_t mask = static_cast<uint8_t>((1u << n) - 1u);
  data_[index] = static_cast<uint8_t>((data_[index] & ~(mask << pos)) | ((value & mask) << pos));
  if (accessMode_ == kAccessReadOnly || pending_.empty()) return;
  pending_[index] |= static_cast<uint8_t>(mask << pos);
  // The bits outside the field become stale, so a later read-modify-write fetches them from the
  // bus.
  stale_[index] |= static_cast<uint8_t>(~(mask << pos));
  modified_ = true;
}

uint32_t CMemoryBlock::GetBits(uint32_t index, uint32_t pos, uint32_t n) const {
  if (pos >= 8 || pos + n > 8 || index >= count_) return 0;
  return (static_cast<uint32_t>(data_[index]) >> pos) & ((1u << n) - 1u);
}

void CMemoryBlock::ClearFlags() {
  modified_ = false;
  std::fill(pending_.begin(), pending_.end(), 0);
  std::fill(stale_.begin(), stale_.end(), 0);
}

bool CMemoryBlock::AnyPending() const {
  for (uint8_t m : pending_)
    if (m) return true;
  return false;
}

bool CMemoryBlock::AnyStale() const {
  for (uint8_t m : stale_)
    if (m) return true;
  return false;
}

void CMemoryBlock::Merge(const std::vector<uint8_t>& scratch, uint32_t first, uint32_t count) {
  if (pending_.empty()) return;
  for (uint32_t i = first; i < first + count; ++i) {
    // Only bytes that are stale and not wholly pending take bus bits: pending bits keep the cache
    // and the rest come from scratch. For example, pending 0x0F, cache 0xA5 and scratch 0x3C give
    // 0x35.
    if (stale_[i] != 0 && pending_[i] != 0xFF)
      data_[i] = static_cast<uint8_t>((data_[i] & pending_[i]) | (scratch[i] & ~pending_[i]));
  }
}

void CMemoryBlock::WriteAll() {
  if (!Ready()) return;
  if (!pending_.empty())
    method_->Write(prefix_.data(), static_cast<uint16_t>(prefix_.size()), data_.data(), count_,
                   pending_.data(), start_, -1);
  std::fill(pending_.begin(), pending_.end(), 0);
  modified_ = false;
}

void CMemoryBlock::ReadAll() {
  if (!Ready()) return;
  method_->Read(prefix_.data(), static_cast<uint16_t>(prefix_.size()), data_.data(), count_, stale_.data(),
                start_, -1);
  std::fill(stale_.begin(), stale_.end(), 0);
  modified_ = false;
}

void CMemoryBlock::ReadModifyWrite() {
  if (!Ready()) return;
  const uint16_t plen = static_cast<uint16_t>(prefix_.size());
  // Kind 7 carries no data, so its read step is skipped.
  if (kind_ != 7) {
    // The bus bytes go into a copy so that Merge can keep the pending bits of data_.
    std::vector<uint8_t> scratch(data_);
    method_->Read(prefix_.data(), plen, scratch.data(), count_, stale_.data(), start_, -1);
    Merge(scratch, 0, count_);
  }
  if (!pending_.empty())
    method_->Write(prefix_.data(), plen, data_.data(), count_, pending_.data(), start_, -1);
  ClearFlags();
}

void CMemoryBlock::WriteRange(uint32_t first, uint32_t count) {
  if (kind_ != 1) {
    WriteAll();
    return;
  }
  if (!Ready() || pending_.empty() || !ClampRange(&first, &count)) return;
  bool pending = false;
  for (uint32_t i = first; i < first + count; ++i) pending |= pending_[i] != 0;
  if (!pending) return;
  // Data, marks and bus address are all offset by first, and the range length replaces the
  // whole-block -1.
  method_->Write(prefix_.data(), static_cast<uint16_t>(prefix_.size()), data_.data() + first,
                 static_cast<uint16_t>(count), pending_.data() + first, start_ + first,
                 static_cast<int>(count));
  std::fill(pending_.begin() + first, pending_.begin() + first + count, 0);
  modified_ = AnyPending();
}

void CMemoryBlock::ReadRange(uint32_t first, uint32_t count) {
  if (kind_ != 1) {
    ReadAll();
    return;
  }
  if (!Ready() || !ClampRange(&first, &count)) return;
  bool stale = false;
  for (uint32_t i = first; i < first + count; ++i) stale |= stale_[i] != 0;
  if (!stale) return;
  method_->Read(prefix_.data(), static_cast<uint16_t>(prefix_.size()), data_.data() + first,
                static_cast<uint16_t>(count), stale_.data() + first, start_ + first, static_cast<int>(count));
  std::fill(stale_.begin() + first, stale_.begin() + first + count, 0);
  // Pending bytes also keep the block modified, so a later flush still writes them.
  modified_ = AnyStale() || AnyPending();
}

void CMemoryBlock::ReadModifyWriteRange(uint32_t first, uint32_t count) {
  if (kind_ != 1) {
    ReadModifyWrite();
    return;
  }
  if (!Ready() || pending_.empty() || !ClampRange(&first, &count)) return;
  const uint16_t plen = static_cast<uint16_t>(prefix_.size());
  bool partial = false;
  // Only a byte with some but not all bits pending needs its other bits from the bus; a range of
  // whole or unmarked bytes is written without reading first.
  for (uint32_t i = first; i < first + count; ++i) partial |= pending_[i] != 0 && pending_[i] != 0xFF;
  if (partial) {
    std::vector<uint8_t> scratch(data_);
    method_->Read(prefix_.data(), plen, scratch.data() + first, static_cast<uint16_t>(count),
                  stale_.data() + first, start_ + first, static_cast<int>(count));
    Merge(scratch, first, count);
  }
  method_->Write(prefix_.data(), plen, data_.data() + first, static_cast<uint16_t>(count),
                 pending_.data() + first, start_ + first, static_cast<int>(count));
  std::fill(pending_.begin() + first, pending_.begin() + first + count, 0);
  std::fill(stale_.begin() + first, stale_.begin() + first + count, 0);
  modified_ = AnyPending();
}

}  // namespace orvik::regaccess
