/*
 * Interprets 8051 instructions one at a time over a 64 KiB code image, 64 KiB of XDATA, 256 bytes
 * of internal RAM and a 128-byte SFR latch array indexed by address minus 0x80. Step fetches an
 * opcode and adds its machine cycles from kCycles. It then decodes the AJMP/ACALL families, or the
 * row-by-column operand groups through Location, ReadLocation and WriteLocation, or a switch of
 * single opcodes. SFR reads and writes by direct address reach the Mcs51Devices hooks, while
 * implicit uses of ACC, B, PSW, SP and DPTR touch sfr_ directly. MOVX asks the devices first and
 * falls back to the plain XDATA array.
 */
#include "mcs51_core.h"

namespace orvik::loadertest {

namespace {

// Machine cycles per opcode (12-clock core).
constexpr uint8_t kCycles[256] = {
    1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 0x
    2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 1x
    2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 2x
    2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 3x
    2, 2, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 4x
    2, 2, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 5x
    2, 2, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 6x
    2, 2, 2, 2, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 7x
    2, 2, 2, 2, 4, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 8x
    2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 9x
    2, 2, 1, 2, 4, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // Ax
    2, 2, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // Bx
    2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // Cx
    2, 2, 1, 1, 1, 2, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2,  // Dx
    2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // Ex
    2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // Fx
};

// The four port SFRs (P0 to P3), whose reads by read-modify-write instructions must see the latch
// rather than the device value.
bool IsPort(uint8_t address) {
  return address == 0x80 || address == 0x90 || address == 0xA0 || address == 0xB0;
}

}  // namespace

// Code and XDATA are sized to the full 16-bit address space, so every uint16_t address, including
// the pc_ and DPTR wraparound, indexes them in range.
Mcs51Core::Mcs51Core(Mcs51Devices& devices) : devices_(devices), code_(0x10000, 0), xram_(0x10000, 0) {
  Reset();
}

// Bytes past the image stay 0, which decodes as NOP. An image larger than 64 KiB is not checked
// here.
void Mcs51Core::Load(const std::vector<uint8_t>& image) {
  std::fill(code_.begin(), code_.end(), 0);
  std::copy(image.begin(), image.end(), code_.begin());
  Reset();
}

// Only pc_, the cycle count and the SFRs are reset; internal RAM and XDATA keep their contents.
void Mcs51Core::Reset() {
  pc_ = 0;
  cycles_ = 0;
  sfr_.fill(0);
  // SP starts at 0x07, so the first Push lands at internal address 0x08, just above register bank
  // 0.
  sfr_[kSp - 0x80] = 0x07;
  // Port latches reset to 0xFF, all pins high.
  for (uint8_t port : {0x80, 0x90, 0xA0, 0xB0}) sfr_[port - 0x80] = 0xFF;
}

void Mcs51Core::SetCarry(bool c) {
  uint8_t& psw = sfr_[kPsw - 0x80];
  psw = static_cast<uint8_t>(c ? (psw | 0x80) : (psw & 0x7F));
}

uint16_t Mcs51Core::Dptr() const {
  return static_cast<uint16_t>(sfr_[kDph - 0x80] << 8 | sfr_[kDpl - 0x80]);
}

void Mcs51Core::SetDptr(uint16_t value) {
  sfr_[kDph - 0x80] = static_cast<uint8_t>(value >> 8);
  sfr_[kDpl - 0x80] = static_cast<uint8_t>(value);
}

// Addresses below 0x80 are internal RAM; higher ones are SFRs, even though iram_ also has an upper
// 128 bytes, which only indirect access (@Ri, the stack) reaches.
uint8_t Mcs51Core::ReadDirect(uint8_t address) {
  if (address < 0x80) return iram_[address];
  // Parity (PSW bit 0) is not kept up to date by the arithmetic; it is recomputed from ACC only
  // when PSW is read by direct address. For example, ACC 0x07 has three set bits, so P becomes 1.
  if (address == kPsw) {
    uint8_t a = Acc(), parity = 0;
    while (a) {
      parity ^= a & 1;
      a >>= 1;
    }
    sfr_[kPsw - 0x80] = static_cast<uint8_t>((sfr_[kPsw - 0x80] & 0xFE) | parity);
  }
  // The device sees the current latch and may return a different value, such as a pin level,
  // without changing the latch.
  return devices_.ReadSfr(address, sfr_[address - 0x80]);
}

// For the port SFRs this returns the latch and skips the device hook entirely; every other address
// behaves like ReadDirect.
uint8_t Mcs51Core::ReadDirectLatch(uint8_t address) {
  if (address >= 0x80 && IsPort(address)) return sfr_[address - 0x80];
  return ReadDirect(address);
}

void Mcs51Core::WriteDirect(uint8_t address, uint8_t value) {
  if (address < 0x80) {
    iram_[address] = value;
    return;
  }
  // The latch is stored before WroteSfr is called, so a device reading the latch in its hook
  // already sees the new value.
  sfr_[address - 0x80] = value;
  devices_.WroteSfr(address, value);
}

bool Mcs51Core::ReadBit(uint8_t bit, bool latch) {
  // Bit addresses 0x00 to 0x7F map onto the bit-addressable RAM bytes 0x20 to 0x2F, and higher
  // ones onto the SFR whose address is a multiple of 8. For example, bit 0x0B is byte 0x21, bit 3,
  // and bit 0xD7 is PSW bit 7 (CY).
  uint8_t byte = bit < 0x80 ? static_cast<uint8_t>(0x20 + (bit >> 3)) : static_cast<uint8_t>(bit & 0xF8);
  uint8_t value = latch ? ReadDirectLatch(byte) : ReadDirect(byte);
  return (value >> (bit & 7)) & 1;
}

void Mcs51Core::WriteBit(uint8_t bit, bool value) {
  uint8_t byte = bit < 0x80 ? static_cast<uint8_t>(0x20 + (bit >> 3)) : static_cast<uint8_t>(bit & 0xF8);
  // The other bits of the byte are taken from the port latch, not the pins, so setting one port
  // bit does not copy input levels into the rest.
  uint8_t old = ReadDirectLatch(byte);
  uint8_t mask = static_cast<uint8_t>(1u << (bit & 7));
  WriteDirect(byte, static_cast<uint8_t>(value ? (old | mask) : (old & ~mask)));
}

// Pre-increment then store; SP is an 8-bit value, so it wraps from 0xFF to 0x00 and always indexes
// iram_ in range.
void Mcs51Core::Push(uint8_t value) {
  uint8_t& sp = sfr_[kSp - 0x80];
  ++sp;
  iram_[sp] = value;
}

// Reads at SP, then decrements, so Pop undoes Push in reverse order.
uint8_t Mcs51Core::Pop() {
  uint8_t& sp = sfr_[kSp - 0x80];
  return iram_[sp--];
}

// CY comes from bit 8 of the sum and AC from the carry out of the low nibble. OV is set when both
// operands have the same sign and the result's sign differs. For example, 0x7F + 0x01 gives 0x80
// with AC=1, OV=1, CY=0.
void Mcs51Core::Add(uint8_t value, bool with_carry) {
  unsigned a = Acc(), c = with_carry && Carry() ? 1 : 0;
  unsigned sum = a + value + c;
  bool ac = ((a & 0xF) + (value & 0xF) + c) > 0xF;
  bool ov = (~(a ^ value) & (a ^ sum) & 0x80) != 0;
  uint8_t& psw = sfr_[kPsw - 0x80];
  // Mask 0x3B keeps the bank select, user flags and parity bits, and clears CY (0x80), AC (0x40)
  // and OV (0x04) before ORing in the new values.
  psw = static_cast<uint8_t>((psw & 0x3B) | (sum > 0xFF ? 0x80 : 0) | (ac ? 0x40 : 0) | (ov ? 0x04 : 0));
  Acc() = static_cast<uint8_t>(sum);
}

// CY is set on borrow, that is, when the signed difference is negative. For example, 0x00 - 0x01
// with CY clear gives 0xFF with CY=1 and AC=1. OV stays 0 because both the operands and the result
// disagree in sign only where allowed.
void Mcs51Core::Subb(uint8_t value) {
  int a = Acc(), c = Carry() ? 1 : 0;
  int diff = a - value - c;
  bool ac = ((a & 0xF) - (value & 0xF) - c) < 0;
  // Overflow in subtraction needs operands of different signs and a result whose sign differs from
  // the minuend.
  bool ov = ((a ^ value) & (a ^ diff) & 0x80) != 0;
  uint8_t& psw = sfr_[kPsw - 0x80];
  psw = static_cast<uint8_t>((psw & 0x3B) | (diff < 0 ? 0x80 : 0) | (ac ? 0x40 : 0) | (ov ? 0x04 : 0));
  Acc() = static_cast<uint8_t>(diff);
}

// Returns either kDirect ORed with a fetched direct address, or a plain internal RAM index, which
// ReadLocation and WriteLocation then route to iram_ without going through SFR mapping.
int Mcs51Core::Location(uint8_t opcode) {
  uint8_t low = opcode & 0x0F;
  // Low nibble 5 fetches the direct address byte here, so the caller's later Fetch calls read the
  // operands that follow it.
  if (low == 5) return kDirect | Fetch();
  // Low nibbles 6 and 7 are @R0 and @R1: the value held in R0 or R1 of the current bank becomes
  // the internal RAM index.
  if (low < 8) return Reg(low & 1);
  // Low nibbles 8 to F are R0 to R7 of the bank chosen by PSW bits 3 and 4. For example, with PSW
  // 0x08 (bank 1), opcode 0xEB gives 0x08 + 3 = 0x0B.
  return (Psw() & 0x18) + (low - 8);
}

uint8_t Mcs51Core::ReadLocation(int location, bool latch) {
  if (location & kDirect) {
    uint8_t address = static_cast<uint8_t>(location);
    return latch ? ReadDirectLatch(address) : ReadDirect(address);
  }
  return iram_[location];
}

void Mcs51Core::WriteLocation(int location, uint8_t value) {
  if (location & kDirect) {
    WriteDirect(static_cast<uint8_t>(location), value);
  } else {
    iram_[location] = value;
  }
}

// Returns false and rewinds pc_ to the opcode for anything not decoded, so a caller can see where
// execution stopped.
bool Mcs51Core::Step() {
  const uint16_t at = pc_;
  const uint8_t op = Fetch();
  cycles_ += kCycles[op];
  const uint8_t row = op >> 4, low = op & 0x0F;

  if ((op & 0x1F) == 0x01) {  // AJMP
    uint8_t lowbyte = Fetch();
    // The target keeps the top five bits of the address of the next instruction, takes three bits
    // from opcode bits 5 to 7, and the low eight from the operand. For example, opcode 0x61 with
    // operand 0x45 at pc_ 0x1002 jumps to 0x1345.
    pc_ = static_cast<uint16_t>((pc_ & 0xF800) | ((op & 0xE0) << 3) | lowbyte);
    return true;
  }
  if ((op & 0x1F) == 0x11) {  // ACALL
    uint8_t lowbyte = Fetch();
    // The return address pushed is that of the next instruction, low byte first, so RET (which
    // pops the high byte first) restores it.
    Push(static_cast<uint8_t>(pc_));
    Push(static_cast<uint8_t>(pc_ >> 8));
    pc_ = static_cast<uint16_t>((pc_ & 0xF800) | ((op & 0xE0) << 3) | lowbyte);
    return true;
  }

  // Low nibble 4 is an accumulator/immediate form in rows 0..6, 9 and B; a one-off elsewhere.
  const bool one_off = low == 4 && (row == 0x7 || row == 0x8 || row >= 0xA) && row != 0xB;
  // Row-by-column decoding: the row picks the operation and the low nibble picks the operand, with
  // nibble 4 meaning ACC or an immediate depending on the row.
  if (low >= 4 && !one_off) {
    // Rows of operand groups: low nibble 4 (immediate for ALU rows), 5 (direct), 6..F.
    int loc;
    switch (row) {
      case 0x0:  // INC
        if (low == 4) {
          ++Acc();
        } else {
          // INC and DEC of a direct port read the latch (latch = true), as read-modify-write
          // instructions do.
          loc = Location(op);
          WriteLocation(loc, static_cast<uint8_t>(ReadLocation(loc, true) + 1));
        }
        return true;
      case 0x1:  // DEC
        if (low == 4) {
          --Acc();
        } else {
          loc = Location(op);
          WriteLocation(loc, static_cast<uint8_t>(ReadLocation(loc, true) - 1));
        }
        return true;
      case 0x2:
        Add(low == 4 ? Fetch() : ReadLocation(Location(op)), false);
        return true;
      case 0x3:
        Add(low == 4 ? Fetch() : ReadLocation(Location(op)), true);
        return true;
      case 0x4:
        Acc() |= low == 4 ? Fetch() : ReadLocation(Location(op));
        return true;
      case 0x5:
        Acc() &= low == 4 ? Fetch() : ReadLocation(Location(op));
        return true;
      case 0x6:
        Acc() ^= low == 4 ? Fetch() : ReadLocation(Location(op));
        return true;
      case 0x7: {  // MOV operand,#data
        loc = Location(op);
        WriteLocation(loc, Fetch());
        return true;
      }
      case 0x8: {  // MOV direct,operand (0x85: MOV dest,src encodes src first)
        if (low == 5) {
          uint8_t src = Fetch(), dst = Fetch();
          // Both operands are plain direct reads and writes, so a port source supplies the device
          // value, not the latch.
          WriteDirect(dst, ReadDirect(src));
        } else {
          loc = Location(op);
          uint8_t dst = Fetch();
          WriteDirect(dst, ReadLocation(loc));
        }
        return true;
      }
      case 0x9:
        Subb(low == 4 ? Fetch() : ReadLocation(Location(op)));
        return true;
      case 0xA:  // MOV operand,direct (0xA5 undefined)
        if (low == 5) {
          // Row A, nibble 5 has no instruction; it is reported like any undecoded opcode.
          pc_ = at;
          return false;
        }
        loc = Location(op);
        WriteLocation(loc, ReadDirect(Fetch()));
        return true;
      case 0xB: {  // CJNE operand,#data,rel / CJNE A,direct,rel
        uint8_t left, right;
        if (low == 4) {
          left = Acc();
          right = Fetch();
        } else if (low == 5) {
          left = Acc();
          right = ReadDirect(Fetch());
        } else {
          left = ReadLocation(Location(op));
          right = Fetch();
        }
        int8_t rel = static_cast<int8_t>(Fetch());
        // CY records an unsigned less-than comparison whether or not the branch is taken; the
        // offset is relative to the instruction's end.
        SetCarry(left < right);
        if (left != right) Jump(rel);
        return true;
      }
      case 0xC: {  // XCH
        loc = Location(op);
        uint8_t v = ReadLocation(loc);
        WriteLocation(loc, Acc());
        Acc() = v;
        return true;
      }
      case 0xD: {
        if (low == 5 || low >= 8) {  // DJNZ
          loc = Location(op);
          // Decrements with 8-bit wraparound, so a counter starting at 0 loops 256 times before
          // falling through.
          uint8_t v = static_cast<uint8_t>(ReadLocation(loc, true) - 1);
          WriteLocation(loc, v);
          int8_t rel = static_cast<int8_t>(Fetch());
          if (v) Jump(rel);
        } else {  // XCHD A,@Ri
          loc = Location(op);
          uint8_t v = ReadLocation(loc);
          WriteLocation(loc, static_cast<uint8_t>((v & 0xF0) | (Acc() & 0x0F)));
          Acc() = static_cast<uint8_t>((Acc() & 0xF0) | (v & 0x0F));
        }
        return true;
      }
      case 0xE:  // MOV A,operand
        Acc() = ReadLocation(Location(op));
        return true;
      case 0xF:  // MOV operand,A
        WriteLocation(Location(op), Acc());
        return true;
    }
  }

  switch (op) {
    case 0x00:
      return true;
    case 0x02: {
      uint8_t hi = Fetch(), lo = Fetch();
      pc_ = static_cast<uint16_t>(hi << 8 | lo);
      return true;
    }
    case 0x12: {
      uint8_t hi = Fetch(), lo = Fetch();
      Push(static_cast<uint8_t>(pc_));
      Push(static_cast<uint8_t>(pc_ >> 8));
      pc_ = static_cast<uint16_t>(hi << 8 | lo);
      return true;
    }
    case 0x22:
    case 0x32: {
      // The high byte was pushed last, so it is popped first. RETI is treated exactly like RET
      // here.
      uint8_t hi = Pop(), lo = Pop();
      pc_ = static_cast<uint16_t>(hi << 8 | lo);
      return true;
    }
    case 0x03:
      Acc() = static_cast<uint8_t>(Acc() >> 1 | Acc() << 7);
      return true;
    case 0x13: {
      bool c = Acc() & 1;
      Acc() = static_cast<uint8_t>(Acc() >> 1 | (Carry() ? 0x80 : 0));
      SetCarry(c);
      return true;
    }
    case 0x23:
      Acc() = static_cast<uint8_t>(Acc() << 1 | Acc() >> 7);
      return true;
    case 0x33: {
      bool c = Acc() & 0x80;
      Acc() = static_cast<uint8_t>(Acc() << 1 | (Carry() ? 1 : 0));
      SetCarry(c);
      return true;
    }
    case 0x10:
    case 0x20:
    case 0x30: {  // JBC, JB, JNB
      uint8_t bit = Fetch();
      int8_t rel = static_cast<int8_t>(Fetch());
      // Only JBC reads the latch, since it may also write the bit back.
      bool v = ReadBit(bit, op == 0x10);
      if (op == 0x30 ? !v : v) {
        // The bit is cleared before the jump and only when it was set, which makes JBC a
        // test-and-clear.
        if (op == 0x10) WriteBit(bit, false);
        Jump(rel);
      }
      return true;
    }
    case 0x40:
    case 0x50:
    case 0x60:
    case 0x70:
    case 0x80: {
      int8_t rel = static_cast<int8_t>(Fetch());
      bool take = op == 0x40   ? Carry()
                  : op == 0x50 ? !Carry()
                  : op == 0x60 ? Acc() == 0
                  : op == 0x70 ? Acc() != 0
                               : true;
      if (take) Jump(rel);
      return true;
    }
    case 0x42:
    case 0x52:
    case 0x62: {  // ORL/ANL/XRL direct,A
      uint8_t d = Fetch();
      uint8_t v = ReadDirectLatch(d);
      v = op == 0x42 ? (v | Acc()) : op == 0x52 ? (v & Acc()) : (v ^ Acc());
      WriteDirect(d, v);
      return true;
    }
    case 0x43:
    case 0x53:
    case 0x63: {  // ORL/ANL/XRL direct,#data
      uint8_t d = Fetch(), imm = Fetch();
      uint8_t v = ReadDirectLatch(d);
      v = op == 0x43 ? (v | imm) : op == 0x53 ? (v & imm) : (v ^ imm);
      WriteDirect(d, v);
      return true;
    }
    case 0x72:
      SetCarry(Carry() | ReadBit(Fetch()));
      return true;
    case 0x82:
      SetCarry(Carry() & ReadBit(Fetch()));
      return true;
    case 0xA0:
      SetCarry(Carry() | !ReadBit(Fetch()));
      return true;
    case 0xB0:
      SetCarry(Carry() & !ReadBit(Fetch()));
      return true;
    case 0x73:
      pc_ = static_cast<uint16_t>(Dptr() + Acc());
      return true;
    case 0x74:
      Acc() = Fetch();
      return true;
    case 0x83:
      // pc_ already points past this one-byte opcode, so the table lookup is relative to the next
      // instruction, wrapping at 64 KiB.
      Acc() = code_[static_cast<uint16_t>(pc_ + Acc())];
      return true;
    case 0x93:
      Acc() = code_[static_cast<uint16_t>(Dptr() + Acc())];
      return true;
    case 0x84: {  // DIV AB
      uint8_t b = sfr_[kB - 0x80];
      uint8_t& psw = sfr_[kPsw - 0x80];
      // DIV always clears CY and OV; OV is set again only for a zero divisor, which leaves A and B
      // unchanged.
      psw &= 0x7B;
      if (b == 0) {
        psw |= 0x04;
      } else {
        uint8_t a = Acc();
        Acc() = static_cast<uint8_t>(a / b);
        sfr_[kB - 0x80] = static_cast<uint8_t>(a % b);
      }
      return true;
    }
    case 0xA4: {  // MUL AB
      // The 16-bit product is split with the low byte in A and the high byte in B. OV means B is
      // nonzero. For example, 0x20 * 0x10 = 0x200 gives A=0x00, B=0x02, OV=1.
      unsigned p = unsigned(Acc()) * sfr_[kB - 0x80];
      Acc() = static_cast<uint8_t>(p);
      sfr_[kB - 0x80] = static_cast<uint8_t>(p >> 8);
      uint8_t& psw = sfr_[kPsw - 0x80];
      psw = static_cast<uint8_t>((psw & 0x7B) | (p > 0xFF ? 0x04 : 0));
      return true;
    }
    case 0x90: {
      uint8_t hi = Fetch(), lo = Fetch();
      SetDptr(static_cast<uint16_t>(hi << 8 | lo));
      return true;
    }
    case 0x92:
      WriteBit(Fetch(), Carry());
      return true;
    case 0xA2:
      SetCarry(ReadBit(Fetch()));
      return true;
    case 0xA3:
      SetDptr(static_cast<uint16_t>(Dptr() + 1));
      return true;
    case 0xB2: {
      uint8_t bit = Fetch();
      WriteBit(bit, !ReadBit(bit, true));
      return true;
    }
    case 0xB3:
      SetCarry(!Carry());
      return true;
    case 0xC0:
      Push(ReadDirect(Fetch()));
      return true;
    case 0xD0: {
      uint8_t d = Fetch();
      WriteDirect(d, Pop());
      return true;
    }
    case 0xC2:
      WriteBit(Fetch(), false);
      return true;
    case 0xC3:
      SetCarry(false);
      return true;
    case 0xC4:
      Acc() = static_cast<uint8_t>(Acc() << 4 | Acc() >> 4);
      return true;
    case 0xD2:
      WriteBit(Fetch(), true);
      return true;
    case 0xD3:
      SetCarry(true);
      return true;
    case 0xD4: {  // DA A
      unsigned a = Acc();
      bool c = Carry();
      // Decimal adjust after an addition: 6 is added to the low digit when it exceeds 9 or AC is
      // set. For example, 0x15 + 0x27 = 0x3C becomes 0x42.
      if ((a & 0x0F) > 9 || (Psw() & 0x40)) a += 6;
      if (a > 0xFF) c = true;
      // The high digit gets 0x60 when it exceeds 9 or a carry already happened; CY is only ever
      // set by DA, never cleared.
      if (((a >> 4) & 0x1F) > 9 || c) a += 0x60;
      if (a > 0xFF) c = true;
      Acc() = static_cast<uint8_t>(a);
      SetCarry(c);
      return true;
    }
    case 0xE0:
      Acc() = devices_.ReadXdata(Dptr(), xram_[Dptr()]);
      return true;
    case 0xE2:
    case 0xE3: {
      // MOVX @Ri takes the high address byte from the P2 latch directly, bypassing the device hook
      // for P2.
      uint16_t address = static_cast<uint16_t>(sfr_[0xA0 - 0x80] << 8 | Reg(op & 1));
      Acc() = devices_.ReadXdata(address, xram_[address]);
      return true;
    }
    case 0xF0:
      // A device that returns true keeps the byte, so the plain XDATA array is left unchanged for
      // that address.
      if (!devices_.WriteXdata(Dptr(), Acc())) xram_[Dptr()] = Acc();
      return true;
    case 0xF2:
    case 0xF3: {
      uint16_t address = static_cast<uint16_t>(sfr_[0xA0 - 0x80] << 8 | Reg(op & 1));
      if (!devices_.WriteXdata(address, Acc())) xram_[address] = Acc();
      return true;
    }
    case 0xE4:
      Acc() = 0;
      return true;
    case 0xF4:
      Acc() = static_cast<uint8_t>(~Acc());
      return true;
  }
  // Undecoded opcode: pc_ points back at it, although its cycles have already been counted.
  pc_ = at;
  return false;
}

}  // namespace orvik::loadertest
