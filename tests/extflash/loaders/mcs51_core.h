#pragma once
// An 8051 (8052: 256 bytes of internal memory) instruction interpreter for running the loader
// programs in tests.  Devices hang on the SFR and XDATA spaces through Mcs51Devices; timing is
// counted in machine cycles (12 clocks) of the classic core.

#include <array>
#include <cstdint>
#include <vector>

namespace orvik::loadertest {

class Mcs51Devices {
 public:
  virtual ~Mcs51Devices() = default;
  // An instruction reads an SFR; `latch` is the value last written to it.
  virtual uint8_t ReadSfr(uint8_t address, uint8_t latch) { return latch; }
  // An instruction wrote an SFR (the latch already holds `value`).
  virtual void WroteSfr(uint8_t address, uint8_t value) {}
  // MOVX read; `ram` is the byte of the plain XDATA memory at that address.
  virtual uint8_t ReadXdata(uint16_t address, uint8_t ram) { return ram; }
  // MOVX write; false stores the byte into the plain XDATA memory.
  virtual bool WriteXdata(uint16_t address, uint8_t value) { return false; }
};

class Mcs51Core {
 public:
  explicit Mcs51Core(Mcs51Devices& devices);

  // Clears the code memory and loads `image` from address 0; resets the core.
  void Load(const std::vector<uint8_t>& image);
  void Reset();
  // Runs one instruction; false when the opcode is not defined (0xA5): the core stops there.
  bool Step();

  uint64_t cycles() const { return cycles_; }
  uint16_t pc() const { return pc_; }
  uint8_t iram(uint8_t address) const { return iram_[address]; }
  uint8_t sfr(uint8_t address) const { return sfr_[address & 0x7F]; }
  uint8_t xdata(uint16_t address) const { return xram_[address]; }
  void set_xdata(uint16_t address, uint8_t value) { xram_[address] = value; }

 private:
  uint8_t Fetch() { return code_[pc_++]; }
  uint8_t& Reg(int n) { return iram_[(Psw() & 0x18) + n]; }
  uint8_t Psw() const { return sfr_[kPsw - 0x80]; }
  bool Carry() const { return (Psw() & 0x80) != 0; }
  void SetCarry(bool c);
  uint8_t& Acc() { return sfr_[kAcc - 0x80]; }
  uint16_t Dptr() const;
  void SetDptr(uint16_t value);

  uint8_t ReadDirect(uint8_t address);
  uint8_t ReadDirectLatch(uint8_t address);  // read-modify-write instructions read port latches
  void WriteDirect(uint8_t address, uint8_t value);
  bool ReadBit(uint8_t bit, bool latch = false);
  void WriteBit(uint8_t bit, bool value);
  void Push(uint8_t value);
  uint8_t Pop();
  void Add(uint8_t value, bool with_carry);
  void Subb(uint8_t value);
  void Jump(int8_t offset) { pc_ = static_cast<uint16_t>(pc_ + offset); }
  // Operand of the low opcode nibbles 5..F (direct, @R0, @R1, R0..R7) as a location:
  // kDirect | address for a direct address, else the internal memory index.
  int Location(uint8_t opcode);
  uint8_t ReadLocation(int location, bool latch = false);
  void WriteLocation(int location, uint8_t value);
  static constexpr int kDirect = 0x100;

  static constexpr uint8_t kAcc = 0xE0, kB = 0xF0, kPsw = 0xD0, kSp = 0x81, kDpl = 0x82, kDph = 0x83;

  Mcs51Devices& devices_;
  std::vector<uint8_t> code_;
  std::vector<uint8_t> xram_;
  std::array<uint8_t, 256> iram_{};
  std::array<uint8_t, 128> sfr_{};
  uint16_t pc_ = 0;
  uint64_t cycles_ = 0;
};

}  // namespace orvik::loadertest
