/*
 * Interprets 8051 machine code one instruction at a time. Step fetches an opcode, charges its
 * machine cycles from a table, then decodes it. The x1 jump columns are tried first, then opcodes
 * with a case of their own, then the register and accumulator columns by row. Internal RAM, SFR
 * latches, 64 KiB of code and 64 KiB of external data are arrays in the object. SFRs marked in
 * hooked_ and an external-data window set by Attach are routed to an Mcs51Hardware instead. Run
 * repeats Step until a cycle budget is spent.
 */
#include "mcs51_core.h"

#include <algorithm>

namespace orvik::bench {
namespace {

// PSW bit masks for carry, auxiliary carry and overflow.
constexpr uint8_t kCy = 0x80, kAc = 0x40, kOv = 0x04;

// Machine cycles of every opcode.
constexpr std::array<uint8_t, 256> MakeCycles() {
  std::array<uint8_t, 256> c{};
  // Every opcode starts at one cycle; the list and loops below raise the two- and four-cycle ones.
  for (auto& v : c) v = 1;
  const uint8_t two[] = {0x02, 0x10, 0x12, 0x20, 0x22, 0x30, 0x32, 0x40, 0x43, 0x50, 0x53,
                         0x60, 0x63, 0x70, 0x72, 0x73, 0x75, 0x80, 0x82, 0x83, 0x85, 0x86,
                         0x87, 0x90, 0x92, 0x93, 0xA0, 0xA3, 0xA6, 0xA7, 0xB0, 0xB4, 0xB5,
                         0xB6, 0xB7, 0xC0, 0xD0, 0xD5, 0xE0, 0xE2, 0xE3, 0xF0, 0xF2, 0xF3};
  for (uint8_t op : two) c[op] = 2;
  // Steps of 0x10 from 0x01 reach every x1 opcode: AJMP at 0x01, 0x21 and so on, and ACALL at
  // 0x11, 0x31 and so on.
  for (unsigned op = 0x01; op < 0x100; op += 0x10) c[op] = 2;  // AJMP / ACALL
  for (unsigned op = 0x88; op <= 0x8F; ++op) c[op] = 2;        // MOV dir,Rn
  for (unsigned op = 0xA8; op <= 0xAF; ++op) c[op] = 2;        // MOV Rn,dir
  for (unsigned op = 0xB8; op <= 0xBF; ++op) c[op] = 2;        // CJNE Rn
  for (unsigned op = 0xD8; op <= 0xDF; ++op) c[op] = 2;        // DJNZ Rn
  c[0x84] = 4;                                                 // DIV
  c[0xA4] = 4;                                                 // MUL
  return c;
}
constexpr std::array<uint8_t, 256> kCycles = MakeCycles();

bool IsPort(uint8_t address) {
  return address == kP0 || address == kP1 || address == kP2 || address == kP3;
}

uint8_t BitByte(uint8_t bit) {
  return bit < 0x80 ? static_cast<uint8_t>(0x20 + (bit >> 3)) : static_cast<uint8_t>(bit & 0xF8);
}

}  // namespace

// Both memories are 0x10000 bytes, so any 16-bit address indexes them without a range check.
Mcs51Core::Mcs51Core() : code_(0x10000, 0x00), xdata_(0x10000, 0x00) {
  Reset();
}

// Leaves internal RAM, code, external data and the counters as they are; RestoreAsBuilt clears
// those too.
void Mcs51Core::Reset() {
  sfr_.fill(0);
  sfr_[kP0 - 0x80] = sfr_[kP1 - 0x80] = sfr_[kP2 - 0x80] = sfr_[kP3 - 0x80] = 0xFF;
  sfr_[kSp - 0x80] = 0x07;
  pc_ = 0;
}

void Mcs51Core::RestoreAsBuilt() {
  std::fill(code_.begin(), code_.end(), uint8_t{0});
  std::fill(xdata_.begin(), xdata_.end(), uint8_t{0});
  iram_.fill(0);
  cycles_ = 0;
  instructions_ = 0;
  Reset();
}

// The window is inclusive at both ends, and an address inside it never reaches xdata_. hardware_
// is dereferenced for that window and for every hooked SFR, so it must point to a live object
// while either applies.
void Mcs51Core::Attach(Mcs51Hardware* hardware, uint16_t xdataFirst, uint16_t xdataLast) {
  hardware_ = hardware;
  windowFirst_ = xdataFirst;
  windowLast_ = xdataLast;
}

// The stored register is returned with bit 0 replaced by the parity of A, folded by XOR into bit
// 0. For A=0x07 the folds give 0x07, 0x06 and 0x05, so bit 0 is 1 for three set bits.
uint8_t Mcs51Core::Psw() const {
  uint8_t a = sfr_[kAcc - 0x80];
  a ^= a >> 4;
  a ^= a >> 2;
  a ^= a >> 1;
  return static_cast<uint8_t>((sfr_[kPsw - 0x80] & 0xFE) | (a & 1));
}

// Below 0x80 this reads internal RAM. Above it, it reads the SFR latch, which a hooked SFR hands
// to the hardware to return the value actually read.
uint8_t Mcs51Core::ReadDirect(uint8_t address) {
  if (address < 0x80) return iram_[address];
  if (address == kPsw) return Psw();
  const uint8_t latch = sfr_[address - 0x80];
  return hooked_[address - 0x80] ? hardware_->SfrRead(address, latch) : latch;
}

// Ports read back their latch without the hook. The read-modify-write instructions below use this,
// so they change what was last written rather than what the hook would return.
uint8_t Mcs51Core::ReadLatch(uint8_t address) {
  return address >= 0x80 && IsPort(address) ? sfr_[address - 0x80] : ReadDirect(address);
}

// The latch is stored first, then a hooked SFR is told the new value.
void Mcs51Core::WriteDirect(uint8_t address, uint8_t value) {
  if (address < 0x80) {
    iram_[address] = value;
    return;
  }
  sfr_[address - 0x80] = value;
  if (hooked_[address - 0x80]) hardware_->SfrWrite(address, value);
}

bool Mcs51Core::ReadBit(uint8_t bit) {
  return ((ReadDirect(BitByte(bit)) >> (bit & 7)) & 1) != 0;
}

bool Mcs51Core::ReadBitLatch(uint8_t bit) {
  return ((ReadLatch(BitByte(bit)) >> (bit & 7)) & 1) != 0;
}

// Rebuilds the whole byte from its latch and writes it back, so a hooked SFR sees a full-byte
// write.
void Mcs51Core::WriteBit(uint8_t bit, bool value) {
  const uint8_t address = BitByte(bit);
  const uint8_t mask = static_cast<uint8_t>(1u << (bit & 7));
  const uint8_t old = ReadLatch(address);
  WriteDirect(address, static_cast<uint8_t>(value ? old | mask : old & ~mask));
}

uint8_t Mcs51Core::MovxRead(uint16_t address) {
  if (address >= windowFirst_ && address <= windowLast_) return hardware_->XdataRead(address);
  return xdata_[address];
}

void Mcs51Core::MovxWrite(uint16_t address, uint8_t value) {
  if (address >= windowFirst_ && address <= windowLast_) {
    hardware_->XdataWrite(address, value);
    return;
  }
  xdata_[address] = value;
}

// CY is set on a result above 0xFF and AC on a carry out of the low nibble. OV is set when both
// operands differ in sign from the result. 0x7F + 0x01 gives 0x80 with CY 0, AC 1 and OV 1.
void Mcs51Core::Add(uint8_t value, bool withCarry) {
  const unsigned a = Acc(), c = withCarry && Carry() ? 1 : 0;
  const unsigned r = a + value + c;
  uint8_t p = static_cast<uint8_t>(sfr_[kPsw - 0x80] & ~(kCy | kAc | kOv));
  if (r > 0xFF) p |= kCy;
  if ((a & 0xF) + (value & 0xF) + c > 0xF) p |= kAc;
  if (((a ^ r) & (value ^ r) & 0x80) != 0) p |= kOv;
  sfr_[kPsw - 0x80] = p;
  Acc() = static_cast<uint8_t>(r);
}

// CY and AC mark a borrow from the whole byte and from the low nibble. OV is set when A and the
// operand differ in sign and the result's sign differs from A's. 0x00 - 0x01 with C clear gives
// 0xFF with CY 1, AC 1 and OV 0.
void Mcs51Core::Subb(uint8_t value) {
  const unsigned a = Acc(), c = Carry() ? 1 : 0;
  const unsigned r = (a - value - c) & 0xFF;
  uint8_t p = static_cast<uint8_t>(sfr_[kPsw - 0x80] & ~(kCy | kAc | kOv));
  if (a < value + c) p |= kCy;
  if ((a & 0xF) < (value & 0xF) + c) p |= kAc;
  if (((a ^ value) & (a ^ r) & 0x80) != 0) p |= kOv;
  sfr_[kPsw - 0x80] = p;
  Acc() = static_cast<uint8_t>(r);
}

// Stops at the first instruction boundary at or past the budget, so it can overshoot by up to
// three cycles. Asking for 5 when a 4-cycle and then a 2-cycle instruction run returns 6. A budget
// of zero runs nothing.
uint64_t Mcs51Core::Run(uint64_t cycles) {
  const uint64_t start = cycles_;
  const uint64_t end = cycles_ + cycles;
  while (cycles_ < end) {
    Step();
  }
  return cycles_ - start;
}

unsigned Mcs51Core::Step() {
  const uint8_t op = Fetch();
  const unsigned cycles = kCycles[op];
  // Charged before decoding, so the early returns inside the decode still count the instruction.
  cycles_ += cycles;
  ++instructions_;
  // These are references straight into the SFR array: changes through a and psw skip hooked_, and
  // psw is the stored byte, not Psw's parity view.
  uint8_t& a = Acc();
  uint8_t& psw = sfr_[kPsw - 0x80];

  // Operand of the column forms x5 (direct), x6/x7 (@Ri) and x8..xF (Rn); x4 is immediate.
  auto source = [&]() -> uint8_t {
    const unsigned low = op & 0x0F;
    if (low == 4) return Fetch();
    if (low == 5) return ReadDirect(Fetch());
    if (low < 8) return iram_[Reg(low & 1)];
    return Reg(low & 7);
  };

  if ((op & 0x1F) == 0x01) {  // AJMP
    const uint8_t low = Fetch();
    // Bits 7..5 of the opcode become address bits 10..8 within the 2 KiB page of the next
    // instruction. 0x21 with low byte 0x34, fetched so that PC is 0x1002, jumps to 0x1134.
    pc_ = static_cast<uint16_t>((pc_ & 0xF800) | ((op & 0xE0) << 3) | low);
    return cycles;
  }
  if ((op & 0x1F) == 0x11) {  // ACALL
    const uint8_t low = Fetch();
    // Pushes the low byte first, then the high, matching the pop order of RET.
    Push(static_cast<uint8_t>(pc_));
    Push(static_cast<uint8_t>(pc_ >> 8));
    pc_ = static_cast<uint16_t>((pc_ & 0xF800) | ((op & 0xE0) << 3) | low);
    return cycles;
  }

  switch (op) {
    case 0x00:  // NOP
    case 0xA5:  // reserved: does nothing
      break;
    case 0x02:
      pc_ = Fetch16();
      break;
    case 0x03:
      a = static_cast<uint8_t>(a >> 1 | a << 7);
      break;
    case 0x04:
      ++a;
      break;
    case 0x05: {
      const uint8_t d = Fetch();
      WriteDirect(d, static_cast<uint8_t>(ReadLatch(d) + 1));
      break;
    }
    case 0x06:
    case 0x07:
      ++iram_[Reg(op & 1)];
      break;
    case 0x10: {  // JBC
      const uint8_t bit = Fetch();
      const int8_t rel = static_cast<int8_t>(Fetch());
      // Tests the latch and clears the bit only when it was set, before taking the jump.
      if (ReadBitLatch(bit)) {
        WriteBit(bit, false);
        JumpRelative(true, rel);
      }
      break;
    }
    case 0x12: {
      // The target is fetched first so the pushed return address is the one after the three-byte
      // instruction.
      const uint16_t target = Fetch16();
      Push(static_cast<uint8_t>(pc_));
      Push(static_cast<uint8_t>(pc_ >> 8));
      pc_ = target;
      break;
    }
    case 0x13: {
      const bool c = Carry();
      SetCarry((a & 1) != 0);
      a = static_cast<uint8_t>(a >> 1 | (c ? 0x80 : 0));
      break;
    }
    case 0x14:
      --a;
      break;
    case 0x15: {
      const uint8_t d = Fetch();
      WriteDirect(d, static_cast<uint8_t>(ReadLatch(d) - 1));
      break;
    }
    case 0x16:
    case 0x17:
      --iram_[Reg(op & 1)];
      break;
    case 0x20:
    case 0x30: {  // JB, JNB
      const uint8_t bit = Fetch();
      const int8_t rel = static_cast<int8_t>(Fetch());
      // Tests through ReadBit, so a hooked port reports the hardware's value rather than its
      // latch.
      JumpRelative(ReadBit(bit) == (op == 0x20), rel);
      break;
    }
    case 0x22:
    case 0x32: {  // RET, RETI
      // RET and RETI both only pop the high byte, then the low byte.
      const uint16_t hi = Pop();
      pc_ = static_cast<uint16_t>(hi << 8 | Pop());
      break;
    }
    case 0x23:
      a = static_cast<uint8_t>(a << 1 | a >> 7);
      break;
    case 0x33: {
      const bool c = Carry();
      SetCarry((a & 0x80) != 0);
      a = static_cast<uint8_t>(a << 1 | (c ? 1 : 0));
      break;
    }
    case 0x40:
    case 0x50:
    case 0x60:
    case 0x70: {  // JC, JNC, JZ, JNZ
      const int8_t rel = static_cast<int8_t>(Fetch());
      const bool taken = op == 0x40 ? Carry() : op == 0x50 ? !Carry() : op == 0x60 ? a == 0 : a != 0;
      JumpRelative(taken, rel);
      break;
    }
    case 0x42:
    case 0x52:
    case 0x62: {  // ORL/ANL/XRL dir,A
      const uint8_t d = Fetch();
      const uint8_t v = ReadLatch(d);
      WriteDirect(d, static_cast<uint8_t>(op == 0x42 ? v | a : op == 0x52 ? v & a : v ^ a));
      break;
    }
    case 0x43:
    case 0x53:
    case 0x63: {  // ORL/ANL/XRL dir,#
      const uint8_t d = Fetch();
      const uint8_t imm = Fetch();
      const uint8_t v = ReadLatch(d);
      WriteDirect(d, static_cast<uint8_t>(op == 0x43 ? v | imm : op == 0x53 ? v & imm : v ^ imm));
      break;
    }
    case 0x72:
      SetCarry(ReadBit(Fetch()) || Carry());
      break;
    case 0x73:
      pc_ = static_cast<uint16_t>(Dptr() + a);
      break;
    case 0x75: {
      const uint8_t d = Fetch();
      WriteDirect(d, Fetch());
      break;
    }
    case 0x76:
    case 0x77:
      iram_[Reg(op & 1)] = Fetch();
      break;
    case 0x80:
      JumpRelative(true, static_cast<int8_t>(Fetch()));
      break;
    case 0x82:
      SetCarry(ReadBit(Fetch()) && Carry());
      break;
    case 0x83:
      // pc_ already points past this one-byte opcode, so the table is read relative to the next
      // instruction.
      a = code_[static_cast<uint16_t>(pc_ + a)];
      break;
    case 0x84: {
      const uint8_t b = sfr_[kB - 0x80];
      psw &= static_cast<uint8_t>(~(kCy | kOv));
      // Division by zero only sets OV and leaves A and B as they were; otherwise 7 / 2 leaves A=3
      // and B=1.
      if (b == 0) {
        psw |= kOv;
      } else {
        const uint8_t q = static_cast<uint8_t>(a / b), r = static_cast<uint8_t>(a % b);
        a = q;
        sfr_[kB - 0x80] = r;
      }
      break;
    }
    case 0x85: {  // MOV dir,dir: source first
      const uint8_t src = Fetch();
      const uint8_t dst = Fetch();
      WriteDirect(dst, ReadDirect(src));
      break;
    }
    case 0x86:
    case 0x87: {
      const uint8_t d = Fetch();
      WriteDirect(d, iram_[Reg(op & 1)]);
      break;
    }
    case 0x90:
      SetDptr(Fetch16());
      break;
    case 0x92:
      WriteBit(Fetch(), Carry());
      break;
    case 0x93:
      a = code_[static_cast<uint16_t>(Dptr() + a)];
      break;
    case 0xA0:
      SetCarry(!ReadBit(Fetch()) || Carry());
      break;
    case 0xA2:
      SetCarry(ReadBit(Fetch()));
      break;
    case 0xA3:
      SetDptr(static_cast<uint16_t>(Dptr() + 1));
      break;
    case 0xA4: {
      const unsigned r = unsigned{a} * sfr_[kB - 0x80];
      psw &= static_cast<uint8_t>(~(kCy | kOv));
      // OV marks a product above 0xFF: 0x10 * 0x20 = 0x200 leaves A=0x00, B=0x02 and OV set.
      if (r > 0xFF) psw |= kOv;
      a = static_cast<uint8_t>(r);
      sfr_[kB - 0x80] = static_cast<uint8_t>(r >> 8);
      break;
    }
    case 0xA6:
    case 0xA7:
      iram_[Reg(op & 1)] = ReadDirect(Fetch());
      break;
    case 0xB0:
      SetCarry(!ReadBit(Fetch()) && Carry());
      break;
    case 0xB2: {
      const uint8_t bit = Fetch();
      WriteBit(bit, !ReadBitLatch(bit));
      break;
    }
    case 0xB3:
      SetCarry(!Carry());
      break;
    case 0xB4:
    case 0xB5:
    case 0xB6:
    case 0xB7: {  // CJNE A,#  A,dir  @Ri,#
      uint8_t left, right;
      if (op == 0xB4) {
        left = a;
        right = Fetch();
      } else if (op == 0xB5) {
        left = a;
        right = ReadDirect(Fetch());
      } else {
        left = iram_[Reg(op & 1)];
        right = Fetch();
      }
      const int8_t rel = static_cast<int8_t>(Fetch());
      // Unsigned compare: C is set when the left operand is smaller, and the jump is taken when
      // the two differ.
      SetCarry(left < right);
      JumpRelative(left != right, rel);
      break;
    }
    case 0xC0:
      Push(ReadDirect(Fetch()));
      break;
    case 0xC2:
      WriteBit(Fetch(), false);
      break;
    case 0xC3:
      SetCarry(false);
      break;
    case 0xC4:
      a = static_cast<uint8_t>(a << 4 | a >> 4);
      break;
    case 0xC5: {
      const uint8_t d = Fetch();
      const uint8_t v = ReadDirect(d);
      WriteDirect(d, a);
      a = v;
      break;
    }
    case 0xC6:
    case 0xC7: {
      uint8_t& m = iram_[Reg(op & 1)];
      const uint8_t v = m;
      m = a;
      a = v;
      break;
    }
    case 0xD0: {
      const uint8_t d = Fetch();
      WriteDirect(d, Pop());
      break;
    }
    case 0xD2:
      WriteBit(Fetch(), true);
      break;
    case 0xD3:
      SetCarry(true);
      break;
    case 0xD4: {  // DA A
      unsigned t = a;
      bool c = Carry();
      // Adds 6 to the low digit, then 0x60 to the high one, setting C on overflow and never
      // clearing it. After 0x15 + 0x27 = 0x3C with C and AC clear, the low digit C gives 0x42.
      if ((t & 0x0F) > 9 || (psw & kAc) != 0) {
        t += 0x06;
        if (t > 0xFF) c = true;
        t &= 0xFF;
      }
      if ((t >> 4) > 9 || c) {
        t += 0x60;
        if (t > 0xFF) c = true;
        t &= 0xFF;
      }
      a = static_cast<uint8_t>(t);
      SetCarry(c);
      break;
    }
    case 0xD5: {
      const uint8_t d = Fetch();
      const int8_t rel = static_cast<int8_t>(Fetch());
      // Decrements the latch, so a hooked port counts down from its last written value.
      const uint8_t v = static_cast<uint8_t>(ReadLatch(d) - 1);
      WriteDirect(d, v);
      JumpRelative(v != 0, rel);
      break;
    }
    case 0xD6:
    case 0xD7: {
      uint8_t& m = iram_[Reg(op & 1)];
      const uint8_t low = m & 0x0F;
      m = static_cast<uint8_t>((m & 0xF0) | (a & 0x0F));
      a = static_cast<uint8_t>((a & 0xF0) | low);
      break;
    }
    case 0xE0:
      a = MovxRead(Dptr());
      break;
    case 0xE2:
    case 0xE3:
      // P2's latch supplies the high address byte and Ri the low one.
      a = MovxRead(static_cast<uint16_t>(sfr_[kP2 - 0x80] << 8 | Reg(op & 1)));
      break;
    case 0xE4:
      a = 0;
      break;
    case 0xF0:
      MovxWrite(Dptr(), a);
      break;
    case 0xF2:
    case 0xF3:
      MovxWrite(static_cast<uint16_t>(sfr_[kP2 - 0x80] << 8 | Reg(op & 1)), a);
      break;
    case 0xF4:
      a = static_cast<uint8_t>(~a);
      break;
    case 0xF5:
      WriteDirect(Fetch(), a);
      break;
    case 0xF6:
    case 0xF7:
      iram_[Reg(op & 1)] = a;
      break;
    default: {
      // Columns 8..F are the Rn forms. A row with no register case here falls through to the
      // accumulator switch, where source reads Rn.
      const unsigned row = op >> 4, low = op & 0x0F;
      if (low >= 8) {
        uint8_t& r = Reg(low & 7);
        switch (row) {
          case 0x0:
            ++r;
            return cycles;
          case 0x1:
            --r;
            return cycles;
          case 0x7:
            r = Fetch();
            return cycles;
          case 0x8:
            WriteDirect(Fetch(), r);
            return cycles;
          case 0xA:
            r = ReadDirect(Fetch());
            return cycles;
          case 0xB: {
            const uint8_t imm = Fetch();
            const int8_t rel = static_cast<int8_t>(Fetch());
            SetCarry(r < imm);
            JumpRelative(r != imm, rel);
            return cycles;
          }
          case 0xC: {
            const uint8_t v = r;
            r = a;
            a = v;
            return cycles;
          }
          case 0xD: {
            const int8_t rel = static_cast<int8_t>(Fetch());
            // Decrements before testing, so a register starting at 0 wraps to 255 and the loop
            // runs 256 times.
            --r;
            JumpRelative(r != 0, rel);
            return cycles;
          }
          case 0xF:
            r = a;
            return cycles;
          default:
            break;
        }
      }
      // Accumulator columns 4..F of rows 2..6, 9, E.
      switch (row) {
        case 0x2:
          Add(source(), false);
          break;
        case 0x3:
          Add(source(), true);
          break;
        case 0x4:
          a |= source();
          break;
        case 0x5:
          a &= source();
          break;
        case 0x6:
          a ^= source();
          break;
        case 0x7:  // 0x74 MOV A,#
          a = Fetch();
          break;
        case 0x9:
          Subb(source());
          break;
        case 0xE:
          a = source();
          break;
        default:
          break;
      }
      break;
    }
  }
  return cycles;
}

}  // namespace orvik::bench
