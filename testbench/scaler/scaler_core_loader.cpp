/*
 * Runs the uploaded loader code in an Mcs51Core wired to the scaler's flash and to the loader's
 * I2C slave. The core calls back into SfrRead, SfrWrite, XdataRead and XdataWrite for the hooked
 * SFRs and the XDATA window. Port 3 edges become flash write and read cycles, and the indirect
 * SFRs ('c') or the 0xB1 block ('m') reach the ScalerI2cSlave. Start copies the scaler's code
 * memory in and ties the core's cycle count to the scaler clock. AdvanceTo then runs the core in
 * slices and pushes the scaler clock forward with it.
 */
#include "scaler_core_loader.h"

#include <algorithm>
#include <cstdio>

#include "loader_protocol.h"
#include "scaler.h"

namespace orvik::bench {
namespace {

constexpr uint8_t kFlashAddressLow = 0xF4, kDataDirection = 0xF3;
constexpr uint8_t kIndirectStatus = 0xC0, kIndirectData = 0xC1, kIndirectLow = 0xC2, kIndirectHigh = 0xC3;
constexpr uint8_t kIndirectReady = 0x04;
constexpr uint64_t kIndirectReadCycles = 3;
constexpr uint8_t kSlaveSfrFirst = 0xB1;
constexpr uint16_t kWindowFirst = 0x8000, kWindowLast = 0x9FFF;
constexpr uint16_t kRegistersFirst = 0x8000, kSlaveXdata = 0x9400;
constexpr uint8_t kWriteEnable = 0x40, kOutputEnable = 0x80;
constexpr uint64_t kLongestCatchUpNs = 1000000000;  // beyond a second of idle bus the core skips ahead
constexpr uint64_t kSliceCycles = 4096;

}  // namespace

// Only the SFRs hooked here reach SfrRead/SfrWrite. 'c' hooks the four indirect-port SFRs and 'm'
// hooks the 15 SFRs from 0xB1. The window given to Attach covers both the stored registers at
// 0x8000 and the slave block at 0x9400.
ScalerCoreLoader::ScalerCoreLoader(Scaler& scaler)
    : scaler_(scaler), variantC_(scaler.Settings().variant == 'c') {
  core_.Attach(this, kWindowFirst, kWindowLast);
  core_.HookSfr(kP0);
  core_.HookSfr(kP3);
  if (variantC_) {
    core_.HookSfr(kIndirectLow);
    core_.HookSfr(kIndirectHigh);
    core_.HookSfr(kIndirectStatus);
    core_.HookSfr(kIndirectData);
  } else {
    for (unsigned k = 0; k < ScalerI2cSlave::kRegisters; ++k)
      core_.HookSfr(static_cast<uint8_t>(kSlaveSfrFirst + k));
  }
}

void ScalerCoreLoader::RestoreAsBuilt() {
  // Assigning a fresh ScalerCoreLoaderRunState resets every run field, slave included, without
  // rebuilding the core; the core is restored on its own.
  static_cast<ScalerCoreLoaderRunState&>(*this) = ScalerCoreLoaderRunState();
  core_.RestoreAsBuilt();
}

void ScalerCoreLoader::Start() {
  // Copies the whole scaler code memory, so the core's code memory must be at least as large.
  std::copy(scaler_.Code().begin(), scaler_.Code().end(), core_.Code().begin());
  core_.Reset();
  slave_.Reset();
  registers_.fill(0);
  registers_[0xF9] = 0xF9;
  port3_ = 0xFF;
  readLatched_ = false;
  indirectPending_ = false;
  // From here NowNs is derived from the cycles run since this point, added to the scaler clock at
  // start.
  baseNs_ = scaler_.NowNs();
  baseCycles_ = core_.Cycles();
  running_ = true;
}

uint64_t ScalerCoreLoader::NowNs() const {
  // Example: baseNs_ 5000, 1000 cycles since start at 250 ns per cycle gives 5000 + 250000 =
  // 255000 ns.
  return baseNs_ + (core_.Cycles() - baseCycles_) * scaler_.Settings().coreCycleNs;
}

void ScalerCoreLoader::AdvanceTo(uint64_t targetNs) {
  if (!running_) return;
  // A long idle bus is not replayed cycle by cycle: baseNs_ moves forward so at most one second
  // remains. At time 0 with a target of 3 s, baseNs_ gains 2 s, leaving 4,000,000 cycles at 250
  // ns.
  if (targetNs > NowNs() + kLongestCatchUpNs) {
    baseNs_ += targetNs - NowNs() - kLongestCatchUpNs;
  }
  const uint64_t cycleNs = scaler_.Settings().coreCycleNs;
  while (running_ && NowNs() < targetNs) {
    // Rounds up so the core reaches the target. With 250 ns per cycle, 1000 ns left gives 4 cycles
    // and 1001 ns gives 5. Runs are capped at 4096 cycles, so running_ is checked again between
    // slices.
    const uint64_t cycles = std::min<uint64_t>((targetNs - NowNs() + cycleNs - 1) / cycleNs, kSliceCycles);
    core_.Run(cycles);
    // SetClock only moves forward, so the flash timing seen by the bus follows the core.
    scaler_.SetClock(NowNs());
  }
}

uint32_t ScalerCoreLoader::FlashAddress() const {
  const auto& sfr = core_.Sfr();
  const uint8_t p1 = sfr[kP1 - 0x80];
  // Example: SFR 0xF4 = 0x34, port 2 = 0x12 and port 1 = 0x0C (bits 2 and 3 set) give 0x31234.
  return uint32_t{sfr[kFlashAddressLow - 0x80]} | uint32_t{sfr[kP2 - 0x80]} << 8 |
         static_cast<uint32_t>((p1 >> 2) & 1) << 16 | static_cast<uint32_t>((p1 >> 3) & 1) << 17;
}

uint8_t ScalerCoreLoader::RegisterRead(uint16_t address) {
  // The slave block is checked before the stored registers, and any other address reads 0xFF.
  // Reading the slave's receive-data register this way advances its index.
  if (address >= kSlaveXdata && address < kSlaveXdata + ScalerI2cSlave::kRegisters) {
    return slave_.Read(address - kSlaveXdata);
  }
  if (address >= kRegistersFirst && address < kRegistersFirst + registers_.size()) {
    return registers_[address - kRegistersFirst];
  }
  return 0xFF;
}

uint8_t ScalerCoreLoader::SfrRead(uint8_t address, uint8_t latch) {
  if (address == kP0) {
    if (core_.Sfr()[kDataDirection - 0x80] != 0) return latch;  // the core drives the bus
    if ((port3_ & kOutputEnable) != 0) return 0xFF;             // nobody drives it
    const uint32_t a = FlashAddress();
    // The flash is read once per read cycle or address change, and later reads of port 0 reuse the
    // latched byte. flashReads_ counts only those real reads.
    if (!readLatched_ || a != readAddress_) {
      readAddress_ = a;
      readByte_ = scaler_.Flash().Read(a, NowNs());
      readLatched_ = true;
      ++flashReads_;
    }
    return readByte_;
  }
  if (!variantC_ && address >= kSlaveSfrFirst && address < kSlaveSfrFirst + ScalerI2cSlave::kRegisters) {
    return slave_.Read(address - kSlaveSfrFirst);
  }
  if (variantC_ && (address == kIndirectStatus || address == kIndirectData)) {
    // A status or data read first settles a pending indirect read whose ready cycle has passed, so
    // waiting on the ready bit works.
    SettleIndirectRead();
    return core_.Sfr()[address - 0x80];
  }
  return latch;
}

void ScalerCoreLoader::SettleIndirectRead() {
  // Settling happens at the next access of an indirect SFR, not by an event at the ready cycle.
  if (indirectPending_ && core_.Cycles() >= indirectReadyCycle_) {
    indirectPending_ = false;
    auto& sfr = core_.Sfr();
    sfr[kIndirectData - 0x80] = indirectValue_;
    sfr[kIndirectStatus - 0x80] |= kIndirectReady;
  }
}

void ScalerCoreLoader::SfrWrite(uint8_t address, uint8_t value) {
  if (address == kP3) {
    const uint8_t old = port3_;
    port3_ = value;
    // Only a rising edge of write enable writes, and only once per edge. It writes port 0's latch
    // while the core drives the bus, otherwise 0xFF.
    if ((old & kWriteEnable) == 0 && (value & kWriteEnable) != 0) {
      const bool driving = core_.Sfr()[kDataDirection - 0x80] != 0;
      scaler_.Flash().Write(FlashAddress(), driving ? core_.Sfr()[kP0 - 0x80] : 0xFF, NowNs());
      ++flashWrites_;
    }
    if ((value & kOutputEnable) != 0) {
      // Any write with output enable high ends the read cycle, so the next low starts a fresh
      // flash read.
      readLatched_ = false;  // the next low output enable is a new read cycle
    }
    return;
  }
  if (variantC_ && address == kIndirectHigh) {
    // Writing the high address byte starts no read; it settles a finished one and clears the ready
    // bit.
    SettleIndirectRead();
    core_.Sfr()[kIndirectStatus - 0x80] &= static_cast<uint8_t>(~kIndirectReady);
    return;
  }
  if (variantC_ && address == kIndirectLow) {
    // The register is read now; its value shows in SFR 0xC1 (and the ready bit in SFR 0xC0)
    // a few machine cycles later, so a program that does not wait reads the old value.
    SettleIndirectRead();
    auto& sfr = core_.Sfr();
    sfr[kIndirectStatus - 0x80] &= static_cast<uint8_t>(~kIndirectReady);
    // Example: high SFR 0x94 and low byte 0x05 give 0x9405, the slave's status register. The value
    // is taken at this moment, not when it becomes visible.
    indirectValue_ = RegisterRead(static_cast<uint16_t>(sfr[kIndirectHigh - 0x80] << 8 | value));
    indirectReadyCycle_ = core_.Cycles() + kIndirectReadCycles;
    indirectPending_ = true;
    return;
  }
  // On 'm', writes go straight to the slave block; other hooked SFR writes need no action here.
  if (!variantC_ && address >= kSlaveSfrFirst && address < kSlaveSfrFirst + ScalerI2cSlave::kRegisters) {
    slave_.Write(address - kSlaveSfrFirst, value);
  }
}

uint8_t ScalerCoreLoader::XdataRead(uint16_t address) {
  // On 'c', MOVX reads of the window give 0xFF. On 'm', they reach the stored registers or the
  // slave block.
  return variantC_ ? 0xFF : RegisterRead(address);
}

void ScalerCoreLoader::XdataWrite(uint16_t address, uint8_t value) {
  // MOVX writes to the slave block reach the slave only on 'c'; on 'm' they are dropped. Writes to
  // 0x8000..0x80FF are stored on both variants.
  if (address >= kSlaveXdata && address < kSlaveXdata + ScalerI2cSlave::kRegisters) {
    if (variantC_) slave_.Write(address - kSlaveXdata, value);
    return;
  }
  if (address >= kRegistersFirst && address < kRegistersFirst + registers_.size()) {
    registers_[address - kRegistersFirst] = value;
  }
}

std::string ScalerCoreLoader::Info() const {
  char pc[8];
  snprintf(pc, sizeof pc, "0x%04X", core_.Pc());
  return std::string("loader=2 running=") + (running_ ? "1" : "0") + " pc=" + pc +
         " instructions=" + std::to_string(core_.Instructions()) +
         " flash-writes=" + std::to_string(flashWrites_) + " flash-reads=" + std::to_string(flashReads_);
}

size_t ScalerCoreLoader::ReadMemory(const std::string& area, size_t offset, uint8_t* out,
                                    size_t length) const {
  const uint8_t* base = nullptr;
  size_t size = 0;
  if (area == "xdata") {
    base = core_.Xdata().data();
    size = core_.Xdata().size();
  } else if (area == "iram") {
    base = core_.Iram().data();
    size = core_.Iram().size();
  } else if (area == "sfr") {
    base = core_.Sfr().data();
    size = core_.Sfr().size();
  } else if (area == "registers") {
    base = registers_.data();
    size = registers_.size();
  }
  // An unknown area or an offset past its end copies nothing. Otherwise the copy stops at the
  // area's end: registers (256 bytes) at offset 250 with length 10 give 6 bytes.
  if (base == nullptr || offset >= size) return 0;
  const size_t n = std::min(length, size - offset);
  std::copy_n(base + offset, n, out);
  return n;
}

size_t ScalerCoreLoader::WriteMemory(const std::string& area, size_t offset, const uint8_t* data,
                                     size_t length) {
  uint8_t* base = nullptr;
  size_t size = 0;
  // Only xdata and iram can be written from the bench; sfr and registers return 0.
  if (area == "xdata") {
    base = core_.Xdata().data();
    size = core_.Xdata().size();
  } else if (area == "iram") {
    base = core_.Iram().data();
    size = core_.Iram().size();
  }
  if (base == nullptr || offset >= size) return 0;
  const size_t n = std::min(length, size - offset);
  std::copy_n(data, n, base + offset);
  return n;
}

}  // namespace orvik::bench
