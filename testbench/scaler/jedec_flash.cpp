/*
 * Simulates a parallel NOR flash chip one bus cycle at a time. Write runs each write cycle through
 * a small unlock state machine that ends in autoselect, a byte program or an erase. Read returns
 * array data, autoselect bytes or a DQ7/DQ6 status byte, depending on the state. Program and the
 * two erase methods change the NorArray cells and then call StartBusy, which sets busyUntilNs_.
 * While the caller's time is before busyUntilNs_, writes are counted and dropped and reads return
 * status. Busy times come from the settings when they are non-negative and from the family
 * otherwise, and fault settings can change the manufacturer byte, need several pulses per byte or
 * keep an erase busy for ever.
 */
#include "jedec_flash.h"

#include <cstdint>

namespace orvik::bench {
namespace {

// Data values that Write compares; the addresses they must arrive at come from the family's
// firstCommand, secondCommand and commandMask.
constexpr uint8_t kUnlock1 = 0xAA, kUnlock2 = 0x55;
constexpr uint8_t kAutoselect = 0x90, kProgram = 0xA0, kEraseSetup = 0x80, kReset = 0xF0;
constexpr uint8_t kChipErase = 0x10, kSectorErase = 0x30;
// Bits that StatusByte sets while an operation runs.
constexpr uint8_t kDq7 = 0x80, kDq6 = 0x40;

}  // namespace

// settings.family must be set, because its size fixes the array and almost every method
// dereferences it.
JedecFlash::JedecFlash(const JedecFlashSettings& settings)
    : settings_(settings), cells_(settings.family->bytes) {}

uint64_t JedecFlash::ProgramNs() const {
  // A negative override falls back to the family time. An override of 0 gives a program that has
  // ended at once, since Busy compares nowNs < nowNs.
  return settings_.programNs >= 0 ? static_cast<uint64_t>(settings_.programNs) : settings_.family->programNs;
}
uint64_t JedecFlash::SectorEraseNs() const {
  return settings_.sectorEraseNs >= 0 ? static_cast<uint64_t>(settings_.sectorEraseNs)
                                      : settings_.family->sectorEraseNs;
}
uint64_t JedecFlash::ChipEraseNs() const {
  return settings_.chipEraseNs >= 0 ? static_cast<uint64_t>(settings_.chipEraseNs)
                                    : settings_.family->chipEraseNs;
}

// Leaves the cells, counters and slow-byte pulse counts as they are. Setting busyUntilNs_ to 0
// makes Busy false for any time.
void JedecFlash::PowerOn() {
  step_ = Step::kIdle;
  eraseArmed_ = false;
  autoselect_ = false;
  busyUntilNs_ = 0;
}

void JedecFlash::RestoreAsBuilt() {
  // Assigns a default-built JedecFlashRunState over the base part of this object, which resets
  // every run field, counters and pulse counts included, while settings_ stays untouched.
  static_cast<JedecFlashRunState&>(*this) = JedecFlashRunState();
  cells_.RestoreAsMade();
}

void JedecFlash::Write(uint32_t address, uint8_t data, uint64_t nowNs) {
  // Addresses wrap by the chip size: on a 0x40000-byte chip, 0x45555 becomes 0x05555 before any
  // command match or cell access.
  address %= Bytes();
  if (Busy(nowNs)) {
    ++ignoredWrites_;  // commands are not taken while an operation runs
    return;
  }
  // The cycle after the program command is always the data cycle, whatever its address. It is
  // tested before the reset check, so a data byte equal to kReset is programmed rather than taken
  // as a reset.
  if (step_ == Step::kProgramData) {
    step_ = Step::kIdle;
    Program(address, data, nowNs);
    return;
  }
  // With lonelyResetOnly the reset byte acts only from kIdle. In the middle of a sequence it falls
  // through to the switch, which treats it as a wrong byte: the chip goes back to kIdle but does
  // not leave autoselect.
  if (data == kReset && !(settings_.family->lonelyResetOnly && step_ != Step::kIdle)) {
    // one reset cycle at any address ends every sequence and autoselect
    step_ = Step::kIdle;
    eraseArmed_ = false;
    autoselect_ = false;
    return;
  }
  const JedecFlashFamily& f = *settings_.family;
  switch (step_) {
    case Step::kIdle:
      // After the erase setup the state is kIdle with eraseArmed_ set. Any cycle other than a
      // first unlock at the command address disarms it, so the next unlock pair must follow
      // directly.
      if (data == kUnlock1 && IsCommand(address, f.firstCommand)) {
        step_ = Step::kUnlocked1;
      } else {
        eraseArmed_ = false;
      }
      return;
    case Step::kUnlocked1:
      // A wrong second cycle returns to kIdle and cancels an armed erase.
      step_ = data == kUnlock2 && IsCommand(address, f.secondCommand) ? Step::kUnlocked2 : Step::kIdle;
      if (step_ == Step::kIdle) eraseArmed_ = false;
      return;
    case Step::kUnlocked2:
      step_ = Step::kIdle;
      // This is the third cycle of an armed sequence. Chip erase needs the first command address,
      // and sector erase takes any address and erases the sector that holds it. Any other byte
      // only disarms.
      if (eraseArmed_) {
        eraseArmed_ = false;
        if (data == kChipErase && IsCommand(address, f.firstCommand)) {
          EraseChip(nowNs);
        } else if (data == kSectorErase) {
          EraseSector(address, nowNs);
        }
        return;
      }
      // Non-erase commands need the first command address; a third cycle elsewhere is dropped and
      // the sequence starts over.
      if (!IsCommand(address, f.firstCommand)) return;
      // Autoselect stays on until a reset cycle or until StartBusy runs for a program or an erase.
      if (data == kAutoselect) {
        autoselect_ = true;
      } else if (data == kProgram) {
        step_ = Step::kProgramData;
      } else if (data == kEraseSetup) {
        eraseArmed_ = true;
      }
      return;
    // kProgramData is handled above, before the reset test.
    case Step::kProgramData:
      break;
  }
}

uint8_t JedecFlash::StatusByte() {
  // DQ6 flips on every status read, so two reads in a row differ while the chip is busy. DQ7 is 0
  // during an erase; otherwise it is the complement of bit 7 of the byte being programmed. For
  // example, programming 0x3C reads DQ7 as 1, and every other bit reads as 0.
  toggle_ = !toggle_;
  const uint8_t dq7 = busyErase_ ? 0 : static_cast<uint8_t>(~busyData_ & kDq7);
  return static_cast<uint8_t>(dq7 | (toggle_ ? kDq6 : 0));
}

// Precedence: busy status first, then autoselect ids, then array data.
uint8_t JedecFlash::Read(uint32_t address, uint64_t nowNs) {
  address %= Bytes();
  if (Busy(nowNs)) {
    return StatusByte();
  }
  if (autoselect_) {
    return AutoselectByte(address);
  }
  return cells_.At(address);
}

uint8_t JedecFlash::AutoselectByte(uint32_t address) const {
  const JedecFlashFamily& f = *settings_.family;
  // Only the low eight address bits pick the id byte, so the ids repeat every 256 bytes. With
  // deviceAddress 1, address 0x1001 returns the device byte.
  const uint32_t low = address & 0xFF;
  if (low == 0) {
    return settings_.faults.wrongManufacturer >= 0 ? static_cast<uint8_t>(settings_.faults.wrongManufacturer)
                                                   : f.manufacturer;
  }
  if (low == f.deviceAddress) return f.device;
  if (f.extraIdAddress >= 0 && low == static_cast<uint32_t>(f.extraIdAddress)) return f.extraId;
  return 0x00;  // sector protection status (unprotected) and reserved codes
}

void JedecFlash::StartBusy(uint64_t nowNs, uint64_t ns, bool erase, uint8_t data) {
  autoselect_ = false;  // after an operation the chip reads array data
  busyErase_ = erase;
  busyData_ = data;
  // Saturates instead of wrapping: a duration of UINT64_MAX, or a sum that would overflow, gives
  // UINT64_MAX, and Busy then stays true for every time below it.
  busyUntilNs_ = ns == UINT64_MAX || nowNs > UINT64_MAX - ns ? UINT64_MAX : nowNs + ns;
}

void JedecFlash::Program(uint32_t address, uint8_t data, uint64_t nowNs) {
  ++programs_;
  // A slow byte only changes on its Nth pulse and later. With slowBytes {0x100: 3}, the first two
  // programs at 0x100 leave the cell as it was and the third programs it. Every pulse still counts
  // in programs_ and starts the busy time.
  const auto slow = settings_.faults.slowBytes.find(address);
  bool takes = true;
  if (slow != settings_.faults.slowBytes.end()) {
    unsigned& done = pulsesDone_[address];
    ++done;
    takes = done >= slow->second;  // the earlier pulses leave the cell as it was
  }
  if (takes) {
    cells_.Program(address, &data, 1);
  }
  // busyData_ gets the requested byte even when the pulse did not take, so only a read after the
  // busy time shows the cell's real value.
  StartBusy(nowNs, ProgramNs(), false, data);
}

void JedecFlash::EraseSector(uint32_t address, uint64_t nowNs) {
  ++erases_;
  // The cells stay unchanged. Writes are dropped while busy, so only PowerOn or RestoreAsBuilt
  // ends this state.
  if (settings_.faults.eraseNeverEnds) {
    StartBusy(nowNs, UINT64_MAX, true, 0);
    return;
  }
  // Walks the runs upwards from address 0, with start holding each sector's first address. With
  // runs {16K×1, 8K×2, ...}, address 0x5000 lands in the second sector, 0x4000..0x5FFF, and that
  // whole sector is erased. An address past every run erases nothing and starts no busy time, but
  // still counts in erases_.
  uint32_t start = 0;
  for (const SectorRun& run : settings_.family->sectors) {
    for (uint32_t i = 0; i < run.count; ++i, start += run.bytes) {
      if (address >= start && address < start + run.bytes) {
        cells_.Erase(start, run.bytes);
        StartBusy(nowNs, SectorEraseNs(), true, 0);
        return;
      }
    }
  }
}

void JedecFlash::EraseChip(uint64_t nowNs) {
  ++erases_;
  if (settings_.faults.eraseNeverEnds) {
    StartBusy(nowNs, UINT64_MAX, true, 0);
    return;
  }
  // Clears the whole array in one step and uses the chip erase time.
  cells_.Erase(0, cells_.Size());
  StartBusy(nowNs, ChipEraseNs(), true, 0);
}

std::string JedecFlash::Info() const {
  // Produces one space-separated key=value line, for example "flash=<family name> autoselect=0
  // programs=3 erases=1 ignored-writes=0".
  return std::string("flash=") + settings_.family->name + " autoselect=" + (autoselect_ ? "1" : "0") +
         " programs=" + std::to_string(programs_) + " erases=" + std::to_string(erases_) +
         " ignored-writes=" + std::to_string(ignoredWrites_);
}

}  // namespace orvik::bench
