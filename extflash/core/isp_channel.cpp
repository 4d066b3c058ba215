/*
 * Drives the flash through ISP commands on the link. It caches the three address bytes and the
 * mode last sent, so repeated accesses send only what changed. EnterIspMode comes first.
 * BeginFlashAccess then resets the cache, and its write to address 0 leaves the cache holding
 * known values. ChipErase and ProgramByte wrap WriteByte and ReadByte in JEDEC command sequences
 * and poll the result.
 */
#include "isp_channel.h"

#include "ardo_result.h"
#include "flash_addressing.h"

namespace orvik::extflash {

bool IspChannel::Send(std::initializer_list<std::uint8_t> bytes) {
  const int length = static_cast<int>(bytes.size());
  return link_.Write(bytes.begin(), length) == length;
}

bool IspChannel::EnterIspMode() {
  // Both sends are made even when the first fails, so the confirm byte still goes out.
  const bool keyMoved = Send({kIspEnter, key_[0], key_[1], key_[2], key_[3]});
  const bool confirmMoved = Send({kIspEnterConfirm});
  return keyMoved && confirmMoved;
}

void IspChannel::BeginFlashAccess() {
  Send({kIspFlashAccess});
  ForgetCache();
  WriteByte(0, 0x00);
}

bool IspChannel::LeaveIspMode() {
  return Send({kIspLeave});
}

void IspChannel::ForgetCache() {
  // Marks the cache stale: an address whose top byte is not 0xFF, as in 0..0x3FFFF, then goes out
  // in full, and the mode is sent again.
  cachedAddress_[0] = cachedAddress_[1] = cachedAddress_[2] = 0xFF;
  cachedMode_ = kModeUnknown;
}

int IspChannel::AppendChangedAddress(std::uint8_t* buffer, int length, std::uint32_t address) {
  const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(address >> 8),
                                 static_cast<std::uint8_t>(address >> 16)};
  int changed = 0;  // how many address bytes to send, from the low one up
  // The highest differing byte sets how many bytes are sent, low byte first. For example, with
  // 0x0001FF cached, address 0x000200 gives bytes 00 02 00 against FF 01 00. Byte 1 differs, so 00
  // 02 are sent.
  for (int i = 2; i >= 0; --i) {
    if (bytes[i] != cachedAddress_[i]) {
      changed = i + 1;
      break;
    }
  }
  for (int i = 0; i < changed; ++i) {
    buffer[length++] = bytes[i];
    cachedAddress_[i] = bytes[i];
  }
  return length;
}

bool IspChannel::WriteByte(std::uint32_t address, std::uint8_t value) {
  std::uint8_t buffer[6];
  int length = 0;
  // Outside idle mode the idle mode is set and the value follows it in the same write; in idle
  // mode a data command carries the value.
  if (cachedMode_ != kModeIdle) {
    buffer[length++] = kIspMode;
    buffer[length++] = kModeIdle;
    cachedMode_ = kModeIdle;
  } else {
    buffer[length++] = kIspData;
  }
  buffer[length++] = value;
  length = AppendChangedAddress(buffer, length, address);
  bool written = link_.Write(buffer, length) == length;
  // The cached mode follows each send before its result is known; a failure clears the whole cache
  // below.
  cachedMode_ = kModeWriteStrobe;
  written = Send({kIspMode, kModeWriteStrobe}) && written;
  cachedMode_ = kModeIdle;
  const bool idle = Send({kIspMode, kModeIdle});
  // Any failed transfer leaves the scaler's registers unknown.  The byte itself only
  // depends on the data, address and strobe writes: after a failed idle write the strobe
  // has done its work, and what the flash holds shows in the read-back.
  if (!written || !idle) ForgetCache();
  return written;
}

std::optional<std::uint8_t> IspChannel::ReadByte(std::uint32_t address) {
  bool moved = true;
  // Read mode stays cached across reads, so a run of reads sends only address changes, a data
  // command and the one-byte read.
  if (cachedMode_ != kModeRead) {
    moved = Send({kIspMode, kModeRead});
    cachedMode_ = kModeRead;
  }
  std::uint8_t buffer[4] = {kIspAddress};
  const int length = AppendChangedAddress(buffer, 1, address);
  // The address command goes out only when at least one address byte changed.
  if (length > 1) moved = link_.Write(buffer, length) == length && moved;
  moved = Send({kIspData}) && moved;
  std::uint8_t value = 0;
  moved = link_.Read(&value, 1) == 1 && moved;
  if (!moved) {
    ForgetCache();
    return std::nullopt;
  }
  return value;
}

bool IspChannel::WriteCommand(const CommandAddresses& addresses, bool first, std::uint8_t value) {
  return WriteByte(first ? addresses.first : addresses.second, value);
}

int IspChannel::ChipErase(std::uint8_t addressingType) {
  const std::optional<CommandAddresses> addresses = CommandAddressesOf(addressingType);
  if (!addresses) return kArdoAddressingUnsupported;
  WriteCommand(*addresses, true, kUnlock1);
  WriteCommand(*addresses, false, kUnlock2);
  WriteCommand(*addresses, true, kEraseSetup);
  WriteCommand(*addresses, true, kUnlock1);
  WriteCommand(*addresses, false, kUnlock2);
  WriteCommand(*addresses, true, kChipErase);
  // Erase counts as done once address 0 reads 0xFF; a failed read is just one more poll, up to
  // kErasePollLimit.
  for (int reads = 0; reads < kErasePollLimit; ++reads) {
    const std::optional<std::uint8_t> value = ReadByte(0);
    if (value && *value == 0xFF) return kArdoOk;
  }
  return kArdoEraseIncomplete;
}

bool IspChannel::ProgramByte(std::uint32_t address, std::uint8_t value, std::uint8_t addressingType) {
  const std::optional<CommandAddresses> addresses = CommandAddressesOf(addressingType);
  if (!addresses) return false;
  bool written = WriteCommand(*addresses, true, kUnlock1);
  written = WriteCommand(*addresses, false, kUnlock2) && written;
  written = WriteCommand(*addresses, true, kProgram) && written;
  written = WriteByte(address, value) && written;
  // Data polling: bit 7 reads inverted until the chip has finished.
  std::optional<std::uint8_t> read;
  int reads = 0;
  do {
    read = ReadByte(address);
    ++reads;
  } while ((!read || ((*read ^ value) & 0x80) != 0) && reads < kDataPollLimit);
  if (!read || ((*read ^ value) & 0x80) != 0) return false;
  // The first comparison reuses the last poll read, and up to two fresh reads follow. A full match
  // returns whether all four writes succeeded.
  for (int compare = 0; compare < 3; ++compare) {
    if (compare > 0) read = ReadByte(address);
    if (read && *read == value) return written;
  }
  return false;
}

}  // namespace orvik::extflash
