#pragma once
// The flash-family TV chip as seen from its I2C slave port.
//
// Outside ISP mode it accepts only its one-byte entry code (any other first byte, and any
// byte after the code, is not acknowledged; reads are not acknowledged).  In ISP mode a
// message (the bytes between start and stop, or up to a repeated start) is acted on when it
// ends, by its length and first byte:
//   1 byte  entry code: stays in ISP;  1 byte n < 0x40: erase large-flash sector n
//   2 bytes erase mode byte (0x40..0x7F), sector: erase it (bit 4: Character flash)
//   3 bytes 0x45, first, last: erase large-flash sectors first..last
//   4 bytes first line, last line (high byte first): MISR of large-flash lines
//   5 bytes verify mode byte (0xC0..0xFF), first line, last line: MISR (bit 4: Character)
//   259 bytes write mode byte (0x80..0xBF), line, 256 bytes: program one 16-aligned page
// A read returns the pending MISR, register bits 0..7 first, then 0xFF; without a pending
// MISR the read is not acknowledged.  A refused message changes nothing and is counted.
// Erasing sets bytes to 0xFF; programming ANDs (NOR).  After an erase, a page write or a
// MISR request an optional busy window refuses the chip's address.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bench_chip.h"
#include "flash_variants.h"
#include "nor_array.h"

namespace orvik::bench {

constexpr uint8_t kDefaultFlashEntryCode = 0xA5;

struct FlashChipSettings {
  FlashVariant variant = FlashVariant::kN2_256K;
  uint8_t entryCode = kDefaultFlashEntryCode;
  uint64_t busyEraseNs = 0;
  uint64_t busyWriteNs = 0;
  uint64_t busyMisrNs = 0;
};

class FlashTvChip : public BenchChip {
 public:
  static constexpr size_t kPageMessageBytes = 3 + kFlashPageLines * kFlashLineBytes;  // 259

  explicit FlashTvChip(const FlashChipSettings& settings);

  bool OnStart(bool read, uint64_t nowNs) override;
  bool OnWrite(uint8_t byte) override;
  uint8_t OnRead() override;
  void OnStop(uint64_t nowNs) override;

  std::string Model() const override { return "flash"; }
  std::string Info() const override;
  size_t ReadMemory(const std::string& area, size_t offset, uint8_t* out, size_t length) const override;
  size_t WriteMemory(const std::string& area, size_t offset, const uint8_t* data, size_t length) override;
  bool ArmStuck(const std::string& area, size_t offset, uint32_t mask, bool value) override;
  bool SetState(const std::string& key, uint64_t value, uint64_t nowNs) override;

  bool InIsp() const { return inIsp_; }
  uint64_t Rejected() const { return rejected_; }
  const std::string& LastReject() const { return lastReject_; }
  const NorArray& Large() const { return large_; }
  const NorArray& Character() const { return character_; }
  // The MISR the chip computes over a line range of one of its arrays (bench view).
  std::array<uint8_t, 16> MisrOf(bool characterFlash, uint32_t firstLine, uint32_t lastLine) const;

 private:
  void EndMessage(uint64_t nowNs);
  void Act(uint64_t nowNs);
  bool Refuse(const std::string& why);
  size_t LongestMessageFor(uint8_t firstByte) const;
  bool EraseSector(bool characterFlash, unsigned number, std::string& why);
  bool LinesExist(bool characterFlash, uint32_t first, uint32_t last) const;
  void RequestMisr(bool characterFlash, uint32_t first, uint32_t last, uint64_t nowNs);
  void ProgramPage(bool characterFlash, uint32_t line, const uint8_t* data, uint64_t nowNs);
  NorArray* Array(const std::string& area);
  const NorArray* Array(const std::string& area) const;

  FlashChipSettings settings_;
  FlashVariantLayout layout_;  // held by value: chips can be copied and assigned
  NorArray large_;
  NorArray character_;
  bool inIsp_ = false;
  std::vector<uint8_t> message_;
  bool messageOpen_ = false;    // a write segment is collecting bytes
  bool messageBroken_ = false;  // a byte was refused: the message is dropped
  std::optional<std::array<uint8_t, 16>> misr_;
  size_t readIndex_ = 0;
  uint64_t busyUntilNs_ = 0;
  uint64_t erases_ = 0;
  uint64_t pages_ = 0;
  uint64_t misrs_ = 0;
  uint64_t rejected_ = 0;
  std::string lastReject_;
};

}  // namespace orvik::bench
