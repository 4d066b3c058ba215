/*
 * Maps a register's value onto a bit field of consecutive bytes in its bound memory block: the
 * first byte holds bits from bitPosition upward, middle bytes are whole, and the last byte holds
 * the low remaining bits. Value reads and writes go to the block's cached bytes. The mark and sync
 * calls pass the register's byte range to the block, and the batch calls go on to the block's
 * device. Until BindBlock sets the block, every call does nothing or returns 0 or null.
 */
#include "simple_register.h"

#include "device_registers.h"
#include "memory_block.h"

namespace orvik::regaccess {

CSimpleRegister::CSimpleRegister(uint16_t id, std::string name, uint32_t flags, int32_t defaultValue,
                                 const Geometry& g)
    : CRegister(id, std::move(name), flags, defaultValue),
      subaddress_(g.subaddress),
      firstByte_(g.firstByte),
      bitPosition_(static_cast<uint8_t>(g.bitPosition & 7)),
      width_(g.width),
      layoutBytePosition_(g.layoutBytePosition),
      mappable_(g.mappable) {}

uint32_t CSimpleRegister::GetLastByte() const {
  // A command register (width 0) spans one byte.
  if (width_ == 0) return firstByte_;
  // Bit position 5, width 12: (5 + 12 - 1) / 8 = 2, so the field spans firstByte to firstByte + 2.
  return firstByte_ + (bitPosition_ + width_ - 1) / 8;
}

void CSimpleRegister::SetCachedValue(int32_t value) {
  if (!block_) return;
  uint64_t v = static_cast<uint32_t>(value);
  uint32_t first = firstByte_, last = GetLastByte();
  // n is the bit count in the first byte: the whole width when it fits, else the bits from
  // bitPosition to the byte's top; position 5, width 12 gives n = 3.
  uint32_t n = bitPosition_ + width_ <= 8 ? width_ : 8u - bitPosition_;
  if (n == 8)
    block_->SetByte(first, static_cast<uint8_t>(v));
  else
    block_->SetBits(first, bitPosition_, n, static_cast<uint32_t>(v));
  v >>= n;
  uint32_t stored = n;
  if (last == first) return;
  for (uint32_t i = first + 1; i < last; ++i) {
    block_->SetByte(i, static_cast<uint8_t>(v));
    v >>= 8;
    stored += 8;
  }
  // In the position 5, width 12 case, 3 + 8 = 11 bits are stored before the last byte, so rest is
  // 1 and only bit 0 of that byte is set.
  uint32_t rest = width_ - stored;
  if (rest >= 8)
    block_->SetByte(last, static_cast<uint8_t>(v));
  else
    block_->SetBits(last, 0, rest, static_cast<uint32_t>(v));
}

int32_t CSimpleRegister::GetCachedValue() const {
  // Width 0 returns before the sign test, which would otherwise shift by width_ - 1.
  if (!block_ || width_ == 0) return 0;
  uint32_t first = firstByte_, last = GetLastByte();
  uint32_t n = bitPosition_ + width_ <= 8 ? width_ : 8u - bitPosition_;
  uint64_t v = n == 8 ? block_->GetByte(first) : block_->GetBits(first, bitPosition_, n);
  uint32_t shift = n;
  if (last != first) {
    for (uint32_t i = first + 1; i < last; ++i, shift += 8)
      v |= static_cast<uint64_t>(block_->GetByte(i)) << shift;
    uint32_t rest = width_ - shift;
    uint64_t top = rest >= 8 ? block_->GetByte(last) : block_->GetBits(last, 0, rest);
    v |= top << shift;
  }
  uint32_t result = static_cast<uint32_t>(v);
  // For a signed register narrower than 32 bits the top field bit is copied into all higher bits:
  // width 4 holding 1010 binary gives 0xFFFFFFFA, which is -6.
  if (TestSigned() && width_ < 32 && (result >> (width_ - 1)) & 1u) result |= ~0u << width_;
  return static_cast<int32_t>(result);
}

void CSimpleRegister::MarkForReading() {
  if (block_) block_->MarkStale(firstByte_, GetByteCount());
}

void CSimpleRegister::MarkForReadingForced() {
  if (block_) block_->MarkStaleForced(firstByte_, GetByteCount());
}

void CSimpleRegister::MarkForWriting() {
  if (block_) block_->MarkPending(firstByte_, GetByteCount());
}

void CSimpleRegister::ReadMarked() {
  if (DeviceRegisters* d = GetDevice()) d->ReadMarkedBlocks();
}

void CSimpleRegister::ReadAllMarked() {
  if (DeviceRegisters* d = GetDevice()) d->ReadAllMarkedBlocks();
}

void CSimpleRegister::FlushMarked() {
  if (DeviceRegisters* d = GetDevice()) d->FlushBlocks();
}

void CSimpleRegister::Sync(bool writeOnly) {
  if (!block_) return;
  uint32_t count = GetByteCount();
  // Read-write blocks do a read-modify-write unless writeOnly is set; a read-only block is only
  // read, and with writeOnly it is left alone.
  switch (block_->GetAccessMode()) {
    case kAccessWriteOnly:
      block_->WriteRange(firstByte_, count);
      break;
    case kAccessReadWrite:
      if (writeOnly)
        block_->WriteRange(firstByte_, count);
      else
        block_->ReadModifyWriteRange(firstByte_, count);
      break;
    case kAccessReadOnly:
      if (!writeOnly) block_->ReadRange(firstByte_, count);
      break;
  }
}

DeviceRegisters* CSimpleRegister::GetDevice() const {
  return block_ ? block_->GetDevice() : nullptr;
}

void CSimpleRegister::BindBlock(CMemoryBlock* block) {
  block_ = block;
  // The block is dereferenced without a null test, so a null block must not be passed.
  if (block->GetKind() == 1 && block->HasNumericPrefix()) firstByte_ = subaddress_ - block->GetStart();
}

}  // namespace orvik::regaccess
