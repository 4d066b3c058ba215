#pragma once
// The ROM-family TV chip: a one-time-programmable memory of three sections.
//
// Messages (bytes after the address):
//   entry code            enter ISP (in ISP: no change)
//   0x80, then a read     ISP status, answered in every state: bit 7 in ISP, bit 6 a message
//                         was refused since the last entry, bit 5 busy
//   0x00                  leave ISP
//   0x81 v                set the programming pulse width;  0x81, then a read: read it back
//   0x88 A 8 bytes        program Program cells A, A+16, ..., A+112
//   0x98 A 4 bytes        program Packet26 cells A, A+16, A+32, A+48
//   0x90 A 8 bytes        program Character words A, A+16, A+32, A+48 (lower byte, upper byte)
//   0x08 / 0x18 / 0x10 A  select one Program / Packet26 / Character cell; a read returns it
//                         (Character: upper byte OR 0xF0 first, then the lower byte)
// A is two bytes, high first.  Outside ISP only the entry code and the status request are
// acknowledged; during a busy window only the status request.  Programming ANDs the cells
// and needs a non-zero pulse width.  Blank cells read 0xFF (Character 0xFFF).

#include <cstdint>
#include <string>
#include <vector>

#include "bench_chip.h"
#include "stuck_cells.h"

namespace orvik::bench {

constexpr uint8_t kDefaultRomEntryCode = 0xC3;

struct RomChipSettings {
  uint8_t entryCode = kDefaultRomEntryCode;
  uint64_t busyWriteNs = 0;
};

// One section of the ROM chip's memory.
struct RomSection {
  const char* area;  // bench area name
  uint8_t writeMode;
  uint8_t verifyMode;
  uint32_t cells;
  unsigned cellsPerMessage;
  bool wordCells;  // 12-bit cells sent as two bytes
};

const std::vector<RomSection>& RomSections();

class RomTvChip : public BenchChip {
 public:
  explicit RomTvChip(const RomChipSettings& settings);

  bool OnStart(bool read, uint64_t nowNs) override;
  bool OnWrite(uint8_t byte) override;
  uint8_t OnRead() override;
  void OnStop(uint64_t nowNs) override;

  std::string Model() const override { return "rom"; }
  std::string Info() const override;
  size_t ReadMemory(const std::string& area, size_t offset, uint8_t* out, size_t length) const override;
  size_t WriteMemory(const std::string& area, size_t offset, const uint8_t* data, size_t length) override;
  bool ArmStuck(const std::string& area, size_t offset, uint32_t mask, bool value) override;
  bool SetState(const std::string& key, uint64_t value, uint64_t nowNs) override;

  bool InIsp() const { return inIsp_; }
  uint8_t PulseWidth() const { return pulse_; }
  uint64_t Rejected() const { return rejected_; }
  // A cell as stored (12 bits for Character).
  uint16_t Cell(size_t section, uint32_t address) const { return memory_[section][address]; }

 private:
  void EndMessage(uint64_t nowNs);
  void Act(uint64_t nowNs);
  bool Refuse(const std::string& why);
  size_t ExpectedLength(uint8_t command) const;
  int SectionByMode(uint8_t mode, bool write) const;
  bool Busy(uint64_t nowNs) const { return nowNs < busyUntilNs_; }
  int SectionByArea(const std::string& area) const;
  uint16_t Blank(size_t section) const;
  void Store(size_t section, uint32_t address, uint16_t value);

  RomChipSettings settings_;
  std::vector<std::vector<uint16_t>> memory_;  // by section
  std::vector<StuckCells> stuck_;
  bool inIsp_ = false;
  bool refusedSinceEntry_ = false;
  uint8_t pulse_ = 0;
  std::vector<uint8_t> message_;
  bool messageOpen_ = false;
  bool messageBroken_ = false;
  enum class Pending { kNone, kStatus, kPulse, kCell };
  Pending pending_ = Pending::kNone;  // what a read returns
  int pendingSection_ = 0;
  uint32_t pendingAddress_ = 0;
  std::vector<uint8_t> answer_;
  size_t answerIndex_ = 0;
  uint64_t startNs_ = 0;
  uint64_t busyUntilNs_ = 0;
  uint64_t writes_ = 0;
  uint64_t reads_ = 0;
  uint64_t rejected_ = 0;
  std::string lastReject_;
};

}  // namespace orvik::bench
