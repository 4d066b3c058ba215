#pragma once
// The direct channel: the scaler's ISP slave drives the flash's JEDEC interface one byte
// at a time through its ISP registers.  Keeps the register cache (the address bytes and
// mode written last) between BeginFlashAccess and the end of the caller's run.
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "flash_addressing.h"
#include "isp_key.h"
#include "scaler_link.h"

namespace orvik::extflash {

// ISP commands and registers of the scaler's ISP slave.
enum IspCode : std::uint8_t {
  kIspEnter = 0x05,         // first half of entering ISP mode, followed by the key
  kIspEnterConfirm = 0x15,  // second half
  kIspFlashAccess = 0xA1,   // begin flash access
  kIspMode = 0xA2,          // register: mode
  kIspData = 0xA3,          // register: data byte
  kIspAddress = 0xA4,       // registers 0xA4..0xA6: address low, middle, high
  kIspLeave = 0xAF,
  kIspUploadReset = 0x20,  // loader upload and start
  kIspUpload = 0x35,
  kIspRunLoader = 0xF5,
};

enum IspMode : std::uint8_t {
  kModeWriteStrobe = 1,
  kModeRead = 2,
  kModeIdle = 3,
  kModeUnknown = 0xFF,
};

class IspChannel {
 public:
  IspChannel(ScalerLink& link, const IspKey& key) : link_(link), key_(key) {}

  // Both halves are written in any case; false when either moved no byte.
  bool EnterIspMode();
  void BeginFlashAccess();
  bool LeaveIspMode();

  // One flash byte written through the data register and a write strobe, then the idle
  // mode again.  False when the data and address write or the strobe failed (the data may
  // then have gone elsewhere); a failed idle write alone leaves the byte to its read-back.
  // Any failed transfer forgets the register cache.
  bool WriteByte(std::uint32_t address, std::uint8_t value);
  // One flash byte read; none when a transfer failed (the cache is then forgotten).
  std::optional<std::uint8_t> ReadByte(std::uint32_t address);

  // Whole-chip erase with the addressing type's command addresses, then polling address 0
  // until it reads 0xFF: 0, 105 (type not supported) or 106 (65535 reads without 0xFF).
  int ChipErase(std::uint8_t addressingType);
  // JEDEC program of one byte and data polling; false when it did not program.
  bool ProgramByte(std::uint32_t address, std::uint8_t value, std::uint8_t addressingType);

  // Writes bytes as one transfer; true when they all moved.
  bool Send(std::initializer_list<std::uint8_t> bytes);

 private:
  void ForgetCache();
  // Appends the address bytes that differ from the cache (from the changed high byte down).
  int AppendChangedAddress(std::uint8_t* buffer, int length, std::uint32_t address);
  bool WriteCommand(const CommandAddresses& addresses, bool first, std::uint8_t value);

  ScalerLink& link_;
  IspKey key_;
  std::uint8_t cachedAddress_[3] = {0xFF, 0xFF, 0xFF};
  std::uint8_t cachedMode_ = kModeUnknown;
};

constexpr int kErasePollLimit = 65535;
constexpr int kDataPollLimit = 4095;

}  // namespace orvik::extflash
