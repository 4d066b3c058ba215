#pragma once
// An 8051 (MCS-51) core: every opcode with its flags and machine cycles, four register
// banks, 256 bytes of internal RAM, the special function registers, 64 KB of code and
// 64 KB of XDATA.  No interrupts, timers or serial port: what a loader program needs.
//
// Hardware around the core plugs in through Mcs51Hardware: chosen SFRs and an XDATA window
// are routed to it, everything else is plain memory inside the core.  Reads of P0..P3 by
// read-modify-write instructions take the port latch, other reads take the hardware's pins.

#include <array>
#include <cstdint>
#include <vector>

namespace orvik::bench {

class Mcs51Hardware {
 public:
  virtual ~Mcs51Hardware() = default;
  // A hooked SFR read by an instruction (`latch` is the value last written).
  virtual uint8_t SfrRead(uint8_t address, uint8_t latch) = 0;
  // A hooked SFR written (the core keeps the value as the latch as well).
  virtual void SfrWrite(uint8_t address, uint8_t value) = 0;
  // MOVX inside the hardware's window.
  virtual uint8_t XdataRead(uint16_t address) = 0;
  virtual void XdataWrite(uint16_t address, uint8_t value) = 0;
};

enum Mcs51Sfr : uint8_t {
  kP0 = 0x80,
  kSp = 0x81,
  kDpl = 0x82,
  kDph = 0x83,
  kP1 = 0x90,
  kP2 = 0xA0,
  kP3 = 0xB0,
  kPsw = 0xD0,
  kAcc = 0xE0,
  kB = 0xF0,
};

class Mcs51Core {
 public:
  Mcs51Core();

  // Power-on reset: PC 0, SP 7, ports 0xFF, other SFRs 0; internal RAM kept (undefined).
  void Reset();
  // Back to as constructed: code, XDATA and internal RAM cleared, counters 0, then reset().
  // The wiring (attach, HookSfr) stays.
  void RestoreAsBuilt();
  // Runs whole instructions until at least `cycles` machine cycles have passed; returns
  // the cycles taken.
  uint64_t Run(uint64_t cycles);
  // One instruction; returns its machine cycles.
  unsigned Step();

  void Attach(Mcs51Hardware* hardware, uint16_t xdataFirst, uint16_t xdataLast);
  void HookSfr(uint8_t address) { hooked_[address & 0x7F] = true; }

  std::vector<uint8_t>& Code() { return code_; }
  std::vector<uint8_t>& Xdata() { return xdata_; }
  std::array<uint8_t, 256>& Iram() { return iram_; }
  const std::array<uint8_t, 256>& Iram() const { return iram_; }
  const std::vector<uint8_t>& Xdata() const { return xdata_; }
  // SFR latches as stored (PSW without its parity bit: see psw()).
  std::array<uint8_t, 128>& Sfr() { return sfr_; }
  const std::array<uint8_t, 128>& Sfr() const { return sfr_; }
  uint8_t Psw() const;
  uint16_t Pc() const { return pc_; }
  void SetPc(uint16_t pc) { pc_ = pc; }
  uint64_t Cycles() const { return cycles_; }
  uint64_t Instructions() const { return instructions_; }

 private:
  uint8_t& Acc() { return sfr_[kAcc - 0x80]; }
  uint8_t& Reg(unsigned n) { return iram_[(sfr_[kPsw - 0x80] & 0x18) + n]; }
  bool Carry() const { return (sfr_[kPsw - 0x80] & 0x80) != 0; }
  void SetCarry(bool c) {
    sfr_[kPsw - 0x80] = static_cast<uint8_t>((sfr_[kPsw - 0x80] & 0x7F) | (c ? 0x80 : 0));
  }
  uint8_t Fetch() { return code_[pc_++]; }
  uint16_t Fetch16() {
    const uint16_t hi = Fetch();
    return static_cast<uint16_t>(hi << 8 | Fetch());
  }
  uint8_t ReadDirect(uint8_t address);
  uint8_t ReadLatch(uint8_t address);  // read-modify-write instructions
  void WriteDirect(uint8_t address, uint8_t value);
  bool ReadBit(uint8_t bit);
  bool ReadBitLatch(uint8_t bit);
  void WriteBit(uint8_t bit, bool value);
  uint8_t MovxRead(uint16_t address);
  void MovxWrite(uint16_t address, uint8_t value);
  void Push(uint8_t value) { iram_[++sfr_[kSp - 0x80]] = value; }
  uint8_t Pop() { return iram_[sfr_[kSp - 0x80]--]; }
  void Add(uint8_t value, bool withCarry);
  void Subb(uint8_t value);
  void JumpRelative(bool condition, int8_t offset) {
    if (condition) pc_ = static_cast<uint16_t>(pc_ + offset);
  }
  uint16_t Dptr() const { return static_cast<uint16_t>(sfr_[kDph - 0x80] << 8 | sfr_[kDpl - 0x80]); }
  void SetDptr(uint16_t v) {
    sfr_[kDph - 0x80] = static_cast<uint8_t>(v >> 8);
    sfr_[kDpl - 0x80] = static_cast<uint8_t>(v);
  }

  std::vector<uint8_t> code_;
  std::vector<uint8_t> xdata_;
  std::array<uint8_t, 256> iram_{};
  std::array<uint8_t, 128> sfr_{};
  std::array<bool, 128> hooked_{};
  Mcs51Hardware* hardware_ = nullptr;
  uint32_t windowFirst_ = 1, windowLast_ = 0;  // empty
  uint16_t pc_ = 0;
  uint64_t cycles_ = 0;
  uint64_t instructions_ = 0;
};

}  // namespace orvik::bench
