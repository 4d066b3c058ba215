/*
 * Moves a memory block's bytes over the device's current register bus. Create picks an access
 * method by kind number. Each method's Write and Read reshape the transfer and pass it to
 * SendWrite or SendRead: they split it into marked runs, trim it to the last marked byte, reverse
 * the byte order or send the prefix alone. SendWrite and SendRead report a missing bus or a failed
 * transfer to the device. CMultiByteAccess and CArrayAccess keep a work_ buffer that is reused
 * from one call to the next.
 */
#include "access_method.h"

#include "device_registers.h"
#include "memory_block.h"
#include "register_bus.h"

namespace orvik::regaccess {

// Kinds 1..7 each map to a method, and any other kind gives nullptr; kinds 5 and 6 call
// block->GetElementSize(), so the block must not be null for them.
std::unique_ptr<CAccessMethod> CAccessMethod::Create(int kind, DeviceRegisters* device, CMemoryBlock* block) {
  switch (kind) {
    case 1:
      return std::make_unique<CRunAccess>(device, block);
    case 2:
      return std::make_unique<CBurstAccess>(device, block);
    case 3:
      return std::make_unique<CMultiByteAccess>(device, block, false);
    case 4:
      return std::make_unique<CMultiByteAccess>(device, block, true);
    case 5:
      return std::make_unique<CArrayAccess>(device, block, false, block->GetElementSize());
    case 6:
      return std::make_unique<CArrayAccess>(device, block, true, block->GetElementSize());
    case 7:
      return std::make_unique<CCommandAccess>(device, block);
    default:
      return nullptr;
  }
}

void CAccessMethod::SendWrite(const uint8_t* prefix, uint16_t prefixLen, const uint8_t* data, uint16_t len) {
  if (!device_) return;
  RegisterBus* bus = device_->CurrentBus();
  // A zero prefix length passes a null prefix to the bus; a missing bus and a false return from
  // the bus both count as a transfer failure.
  if (!bus || !bus->Write(prefixLen ? prefix : nullptr, prefixLen, data, len)) device_->NoteTransferFailure();
}

void CAccessMethod::SendRead(const uint8_t* prefix, uint16_t prefixLen, uint8_t* data, uint16_t len) {
  if (!device_) return;
  RegisterBus* bus = device_->CurrentBus();
  if (!bus || !bus->Read(prefixLen ? prefix : nullptr, prefixLen, data, len)) device_->NoteTransferFailure();
}

namespace {
// The subaddress of address `a` in `length` bytes, most significant first.
std::vector<uint8_t> AddressBytes(uint32_t a, uint16_t length) {
  // Example: address 0x1234 with length 3 gives 00 12 34; byte positions that would need a shift
  // of 32 or more get 0 instead of an out-of-range shift.
  std::vector<uint8_t> bytes(length, 0);
  for (uint16_t i = 0; i < length; ++i) {
    uint32_t shift = 8u * (length - 1u - i);
    bytes[i] = shift < 32 ? static_cast<uint8_t>(a >> shift) : 0;
  }
  return bytes;
}

// Calls f(first, length) for every maximal run of bytes with a non-zero mark.
template <typename F>
void ForEachMarkedRun(const uint8_t* marks, uint16_t count, F&& f) {
  uint32_t i = 0;
  while (i < count) {
    if (!marks[i]) {
      ++i;
      continue;
    }
    uint32_t first = i;
    while (i < count && marks[i]) ++i;
    f(first, i - first);
  }
}

int LastMarked(const uint8_t* marks, uint16_t count) {
  // A count of 0 starts the loop at -1, so the result is -1, meaning nothing is marked.
  for (int i = count - 1; i >= 0; --i)
    if (marks[i]) return i;
  return -1;
}
}  // namespace

void CRunAccess::Write(const uint8_t*, uint16_t prefixLen, const uint8_t* data, uint16_t count,
                       const uint8_t* marks, uint32_t start, int rangeLength) {
  // A non-negative rangeLength sends a single transfer of that many bytes at start and ignores the
  // marks; otherwise each marked run goes out with its own subaddress, start + first.
  if (rangeLength >= 0) {
    // The caller's prefix is not used: the prefix is rebuilt from the address, prefixLen bytes
    // long.
    auto sub = AddressBytes(start, prefixLen);
    SendWrite(sub.data(), prefixLen, data, static_cast<uint16_t>(rangeLength));
    return;
  }
  ForEachMarkedRun(marks, count, [&](uint32_t first, uint32_t len) {
    auto sub = AddressBytes(start + first, prefixLen);
    SendWrite(sub.data(), prefixLen, data + first, static_cast<uint16_t>(len));
  });
}

void CRunAccess::Read(const uint8_t*, uint16_t prefixLen, uint8_t* data, uint16_t count, const uint8_t* marks,
                      uint32_t start, int rangeLength) {
  if (rangeLength >= 0) {
    auto sub = AddressBytes(start, prefixLen);
    SendRead(sub.data(), prefixLen, data, static_cast<uint16_t>(rangeLength));
    return;
  }
  ForEachMarkedRun(marks, count, [&](uint32_t first, uint32_t len) {
    auto sub = AddressBytes(start + first, prefixLen);
    SendRead(sub.data(), prefixLen, data + first, static_cast<uint16_t>(len));
  });
}

void CBurstAccess::Write(const uint8_t* prefix, uint16_t prefixLen, const uint8_t* data, uint16_t count,
                         const uint8_t* marks, uint32_t, int) {
  // Sends everything from the first byte through the last marked byte, including unmarked bytes in
  // between: marks 0 1 0 1 0 send 4 bytes. With no mark at all, nothing is sent.
  int last = LastMarked(marks, count);
  if (last >= 0) SendWrite(prefix, prefixLen, data, static_cast<uint16_t>(last + 1));
}

void CBurstAccess::Read(const uint8_t* prefix, uint16_t prefixLen, uint8_t* data, uint16_t count,
                        const uint8_t* marks, uint32_t, int) {
  int last = LastMarked(marks, count);
  if (last >= 0) SendRead(prefix, prefixLen, data, static_cast<uint16_t>(last + 1));
}

void CMultiByteAccess::Write(const uint8_t* prefix, uint16_t prefixLen, const uint8_t* data, uint16_t count,
                             const uint8_t*, uint32_t, int) {
  if (!reversed_) {
    SendWrite(prefix, prefixLen, data, count);
    return;
  }
  // The reversed copy is kept in work_, so the caller's data is left unchanged.
  work_.assign(data, data + count);
  for (uint16_t i = 0; i < count; ++i) work_[i] = data[count - 1 - i];
  SendWrite(prefix, prefixLen, work_.data(), count);
}

void CMultiByteAccess::Read(const uint8_t* prefix, uint16_t prefixLen, uint8_t* data, uint16_t count,
                            const uint8_t*, uint32_t, int) {
  if (!reversed_) {
    SendRead(prefix, prefixLen, data, count);
    return;
  }
  // The bus is given a buffer already holding the data in reversed order; after the read,
  // reversing again puts the first byte received at the end of data.
  work_.assign(data, data + count);
  for (uint16_t i = 0; i < count; ++i) work_[i] = data[count - 1 - i];
  SendRead(prefix, prefixLen, work_.data(), count);
  for (uint16_t i = 0; i < count; ++i) data[i] = work_[count - 1 - i];
}

void CArrayAccess::Reorder(const uint8_t* from, uint8_t* to, uint16_t count) const {
  uint32_t e = elementSize_ ? elementSize_ : 1;
  // Reverses the bytes inside each whole element and leaves a trailing partial element as it is.
  // Example: with element size 2 and count 5, 1 2 3 4 5 becomes 2 1 4 3 5. An element size of 0
  // acts as 1, which makes this a plain copy.
  uint32_t whole = count - count % e;
  for (uint32_t i = 0; i < whole; ++i) to[(i / e) * e + (e - 1 - i % e)] = from[i];
  for (uint32_t i = whole; i < count; ++i) to[i] = from[i];
}

void CArrayAccess::Write(const uint8_t* prefix, uint16_t prefixLen, const uint8_t* data, uint16_t count,
                         const uint8_t*, uint32_t, int) {
  if (!reversed_) {
    SendWrite(prefix, prefixLen, data, count);
    return;
  }
  work_.resize(count);
  Reorder(data, work_.data(), count);
  SendWrite(prefix, prefixLen, work_.data(), count);
}

void CArrayAccess::Read(const uint8_t* prefix, uint16_t prefixLen, uint8_t* data, uint16_t count,
                        const uint8_t*, uint32_t, int) {
  if (!reversed_) {
    SendRead(prefix, prefixLen, data, count);
    return;
  }
  work_.resize(count);
  Reorder(data, work_.data(), count);
  SendRead(prefix, prefixLen, work_.data(), count);
  // Reorder is its own inverse, so applying it again restores the element order in data.
  Reorder(work_.data(), data, count);
}

void CCommandAccess::Write(const uint8_t* prefix, uint16_t prefixLen, const uint8_t*, uint16_t,
                           const uint8_t*, uint32_t, int) {
  // Only the prefix is sent; data and count are ignored.
  SendWrite(prefix, prefixLen, nullptr, 0);
}

void CCommandAccess::Read(const uint8_t* prefix, uint16_t prefixLen, uint8_t*, uint16_t, const uint8_t*,
                          uint32_t, int) {
  // A read also sends a write of the prefix alone, and nothing is read back into data.
  SendWrite(prefix, prefixLen, nullptr, 0);
}

}  // namespace orvik::regaccess
