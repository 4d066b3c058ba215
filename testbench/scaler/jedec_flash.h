#pragma once
// A parallel JEDEC flash chip: the command state machine (reset, autoselect, byte program,
// sector and chip erase), NOR physics (programming only clears bits), busy time with DQ7
// data polling and DQ6 toggle on the caller's clock, address decoding by the chip's size,
// and fault hooks.
//
// The chip sees bus cycles: write(address, data) is one write-enable pulse, read(address)
// one output-enable pulse.  Times are nanoseconds of the clock that drives the chip's pins.

#include <cstdint>
#include <map>
#include <string>

#include "jedec_flash_family.h"
#include "nor_array.h"

namespace orvik::bench {

struct JedecFlashFaults {
  int wrongManufacturer = -1;              // >= 0: autoselect answers this manufacturer id instead
  bool eraseNeverEnds = false;             // an erase stays busy for ever and changes nothing
  std::map<uint32_t, unsigned> slowBytes;  // address -> program pulses it needs (the earlier ones do nothing)
};

struct JedecFlashSettings {
  const JedecFlashFamily* family = nullptr;  // required
  int64_t programNs = -1;                    // >= 0 replaces the family's busy times
  int64_t sectorEraseNs = -1;
  int64_t chipEraseNs = -1;
  JedecFlashFaults faults;
};

// What a JedecFlash changes as it runs, besides its cells: all of it starts as declared here.
struct JedecFlashRunState {
  enum class Step { kIdle, kUnlocked1, kUnlocked2, kProgramData };
  Step step_ = Step::kIdle;
  bool eraseArmed_ = false;  // 0x80 seen: the next unlocked command is an erase
  bool autoselect_ = false;
  uint64_t busyUntilNs_ = 0;
  bool busyErase_ = false;
  uint8_t busyData_ = 0;  // the byte being programmed (DQ7 shows its complement)
  bool toggle_ = false;   // DQ6
  std::map<uint32_t, unsigned> pulsesDone_;
  uint64_t programs_ = 0;
  uint64_t erases_ = 0;
  uint64_t ignoredWrites_ = 0;
};

class JedecFlash : private JedecFlashRunState {
 public:
  explicit JedecFlash(const JedecFlashSettings& settings);

  void Write(uint32_t address, uint8_t data, uint64_t nowNs);
  uint8_t Read(uint32_t address, uint64_t nowNs);

  bool Busy(uint64_t nowNs) const { return nowNs < busyUntilNs_; }
  // When the running operation ends (0 when idle; UINT64_MAX for an erase that never ends).
  uint64_t BusyUntilNs() const { return busyUntilNs_; }
  bool InAutoselect() const { return autoselect_; }
  const JedecFlashFamily& Family() const { return *settings_.family; }
  uint32_t Bytes() const { return static_cast<uint32_t>(cells_.Size()); }
  // The byte the array holds (bench view; no bus cycle).
  uint8_t Peek(uint32_t address) const { return cells_.At(address % Bytes()); }
  NorArray& Cells() { return cells_; }
  const NorArray& Cells() const { return cells_; }
  // Power-on: read mode, no operation running.
  void PowerOn();
  // Back to as built: erased, no stuck bits, read mode, counters 0 (the memory is kept).
  void RestoreAsBuilt();
  // Counters for the bench's chip information.
  std::string Info() const;

 private:
  bool IsCommand(uint32_t address, uint32_t which) const {
    return (address & settings_.family->commandMask) == which;
  }
  uint8_t AutoselectByte(uint32_t address) const;
  uint8_t StatusByte();
  void Program(uint32_t address, uint8_t data, uint64_t nowNs);
  void EraseSector(uint32_t address, uint64_t nowNs);
  void EraseChip(uint64_t nowNs);
  void StartBusy(uint64_t nowNs, uint64_t ns, bool erase, uint8_t data);
  uint64_t ProgramNs() const;
  uint64_t SectorEraseNs() const;
  uint64_t ChipEraseNs() const;

  JedecFlashSettings settings_;
  NorArray cells_;
};

}  // namespace orvik::bench
