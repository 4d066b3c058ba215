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

ScalerCoreLoader::ScalerCoreLoader(Scaler& scaler)
    : scaler_(scaler), variantC_(scaler.settings().variant == 'c') {
  core_.attach(this, kWindowFirst, kWindowLast);
  core_.hookSfr(kP0);
  core_.hookSfr(kP3);
  if (variantC_) {
    core_.hookSfr(kIndirectLow);
    core_.hookSfr(kIndirectHigh);
    core_.hookSfr(kIndirectStatus);
    core_.hookSfr(kIndirectData);
  } else {
    for (unsigned k = 0; k < ScalerI2cSlave::kRegisters; ++k)
      core_.hookSfr(static_cast<uint8_t>(kSlaveSfrFirst + k));
  }
}

void ScalerCoreLoader::restoreAsBuilt() {
  static_cast<ScalerCoreLoaderRunState&>(*this) = ScalerCoreLoaderRunState();
  core_.restoreAsBuilt();
}

void ScalerCoreLoader::start() {
  std::copy(scaler_.code().begin(), scaler_.code().end(), core_.code().begin());
  core_.reset();
  slave_.reset();
  registers_.fill(0);
  registers_[0xF9] = 0xF9;
  port3_ = 0xFF;
  readLatched_ = false;
  indirectPending_ = false;
  baseNs_ = scaler_.nowNs();
  baseCycles_ = core_.cycles();
  running_ = true;
}

uint64_t ScalerCoreLoader::nowNs() const {
  return baseNs_ + (core_.cycles() - baseCycles_) * scaler_.settings().coreCycleNs;
}

void ScalerCoreLoader::advanceTo(uint64_t targetNs) {
  if (!running_) return;
  if (targetNs > nowNs() + kLongestCatchUpNs) {
    baseNs_ += targetNs - nowNs() - kLongestCatchUpNs;
  }
  const uint64_t cycleNs = scaler_.settings().coreCycleNs;
  while (running_ && nowNs() < targetNs) {
    const uint64_t cycles = std::min<uint64_t>((targetNs - nowNs() + cycleNs - 1) / cycleNs, kSliceCycles);
    core_.run(cycles);
    scaler_.setClock(nowNs());
  }
}

uint32_t ScalerCoreLoader::flashAddress() const {
  const auto& sfr = core_.sfr();
  const uint8_t p1 = sfr[kP1 - 0x80];
  return uint32_t{sfr[kFlashAddressLow - 0x80]} | uint32_t{sfr[kP2 - 0x80]} << 8 |
         static_cast<uint32_t>((p1 >> 2) & 1) << 16 | static_cast<uint32_t>((p1 >> 3) & 1) << 17;
}

uint8_t ScalerCoreLoader::registerRead(uint16_t address) {
  if (address >= kSlaveXdata && address < kSlaveXdata + ScalerI2cSlave::kRegisters) {
    return slave_.read(address - kSlaveXdata);
  }
  if (address >= kRegistersFirst && address < kRegistersFirst + registers_.size()) {
    return registers_[address - kRegistersFirst];
  }
  return 0xFF;
}

uint8_t ScalerCoreLoader::sfrRead(uint8_t address, uint8_t latch) {
  if (address == kP0) {
    if (core_.sfr()[kDataDirection - 0x80] != 0) return latch;  // the core drives the bus
    if ((port3_ & kOutputEnable) != 0) return 0xFF;             // nobody drives it
    const uint32_t a = flashAddress();
    if (!readLatched_ || a != readAddress_) {
      readAddress_ = a;
      readByte_ = scaler_.flash().read(a, nowNs());
      readLatched_ = true;
      ++flashReads_;
    }
    return readByte_;
  }
  if (!variantC_ && address >= kSlaveSfrFirst && address < kSlaveSfrFirst + ScalerI2cSlave::kRegisters) {
    return slave_.read(address - kSlaveSfrFirst);
  }
  if (variantC_ && (address == kIndirectStatus || address == kIndirectData)) {
    settleIndirectRead();
    return core_.sfr()[address - 0x80];
  }
  return latch;
}

void ScalerCoreLoader::settleIndirectRead() {
  if (indirectPending_ && core_.cycles() >= indirectReadyCycle_) {
    indirectPending_ = false;
    auto& sfr = core_.sfr();
    sfr[kIndirectData - 0x80] = indirectValue_;
    sfr[kIndirectStatus - 0x80] |= kIndirectReady;
  }
}

void ScalerCoreLoader::sfrWrite(uint8_t address, uint8_t value) {
  if (address == kP3) {
    const uint8_t old = port3_;
    port3_ = value;
    if ((old & kWriteEnable) == 0 && (value & kWriteEnable) != 0) {
      const bool driving = core_.sfr()[kDataDirection - 0x80] != 0;
      scaler_.flash().write(flashAddress(), driving ? core_.sfr()[kP0 - 0x80] : 0xFF, nowNs());
      ++flashWrites_;
    }
    if ((value & kOutputEnable) != 0) {
      readLatched_ = false;  // the next low output enable is a new read cycle
    }
    return;
  }
  if (variantC_ && address == kIndirectHigh) {
    settleIndirectRead();
    core_.sfr()[kIndirectStatus - 0x80] &= static_cast<uint8_t>(~kIndirectReady);
    return;
  }
  if (variantC_ && address == kIndirectLow) {
    // The register is read now; its value shows in SFR 0xC1 (and the ready bit in SFR 0xC0)
    // a few machine cycles later, so a program that does not wait reads the old value.
    settleIndirectRead();
    auto& sfr = core_.sfr();
    sfr[kIndirectStatus - 0x80] &= static_cast<uint8_t>(~kIndirectReady);
    indirectValue_ = registerRead(static_cast<uint16_t>(sfr[kIndirectHigh - 0x80] << 8 | value));
    indirectReadyCycle_ = core_.cycles() + kIndirectReadCycles;
    indirectPending_ = true;
    return;
  }
  if (!variantC_ && address >= kSlaveSfrFirst && address < kSlaveSfrFirst + ScalerI2cSlave::kRegisters) {
    slave_.write(address - kSlaveSfrFirst, value);
  }
}

uint8_t ScalerCoreLoader::xdataRead(uint16_t address) {
  return variantC_ ? 0xFF : registerRead(address);
}

void ScalerCoreLoader::xdataWrite(uint16_t address, uint8_t value) {
  if (address >= kSlaveXdata && address < kSlaveXdata + ScalerI2cSlave::kRegisters) {
    if (variantC_) slave_.write(address - kSlaveXdata, value);
    return;
  }
  if (address >= kRegistersFirst && address < kRegistersFirst + registers_.size()) {
    registers_[address - kRegistersFirst] = value;
  }
}

std::string ScalerCoreLoader::info() const {
  char pc[8];
  snprintf(pc, sizeof pc, "0x%04X", core_.pc());
  return std::string("loader=2 running=") + (running_ ? "1" : "0") + " pc=" + pc +
         " instructions=" + std::to_string(core_.instructions()) +
         " flash-writes=" + std::to_string(flashWrites_) + " flash-reads=" + std::to_string(flashReads_);
}

size_t ScalerCoreLoader::readMemory(const std::string& area, size_t offset, uint8_t* out,
                                    size_t length) const {
  const uint8_t* base = nullptr;
  size_t size = 0;
  if (area == "xdata") {
    base = core_.xdata().data();
    size = core_.xdata().size();
  } else if (area == "iram") {
    base = core_.iram().data();
    size = core_.iram().size();
  } else if (area == "sfr") {
    base = core_.sfr().data();
    size = core_.sfr().size();
  } else if (area == "registers") {
    base = registers_.data();
    size = registers_.size();
  }
  if (base == nullptr || offset >= size) return 0;
  const size_t n = std::min(length, size - offset);
  std::copy_n(base + offset, n, out);
  return n;
}

size_t ScalerCoreLoader::writeMemory(const std::string& area, size_t offset, const uint8_t* data,
                                     size_t length) {
  uint8_t* base = nullptr;
  size_t size = 0;
  if (area == "xdata") {
    base = core_.xdata().data();
    size = core_.xdata().size();
  } else if (area == "iram") {
    base = core_.iram().data();
    size = core_.iram().size();
  }
  if (base == nullptr || offset >= size) return 0;
  const size_t n = std::min(length, size - offset);
  std::copy_n(data, n, base + offset);
  return n;
}

}  // namespace orvik::bench
