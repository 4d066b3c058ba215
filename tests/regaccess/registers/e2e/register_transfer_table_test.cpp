// A table of register actions against the simulated register RAM chip, each with the
// transfers it must put on the bus (the bench's transfer log) and the result it returns.
#include <functional>

#include "register_bus_fixture.h"

namespace {

// One table entry: a label for the trace, the action, the result code it must return, and the
// exact text TakeLog must give afterwards, one line per transfer, empty when nothing reaches the
// bus.
struct Row {
  const char* what;
  // Runs the action on a freshly initialised library (log empty); returns its result.
  std::function<int()> act;
  int result;
  const char* log;
};

}  // namespace

using RegisterTransfers = RegisterBusTest;

TEST_F(RegisterTransfers, ActionsPutTheExpectedTransfersOnTheBus) {
  // Shared by every row through the lambdas' by-reference capture; a row that reads checks it
  // inside its own action, right after the call, because the next row may overwrite it.
  int32_t v = 0;
  // Gives the rows a short way to look a register up by name in the library the loop has just
  // initialised.
  auto reg = [this](const char* name) { return Reg(name); };
  const Row rows[] = {
      {"one byte written alone", [&] { return SetLongValue(reg("R11"), 0x5A); }, 0, "#1 W 80 w=115A r= ok\n"},
      {"one byte read after its subaddress",
       [&] {
         Preload(0x12, {0x77});
         int r = GetLongValue(reg("R12"), &v);
         EXPECT_EQ(v, 0x77);
         return r;
       },
       0, "#1 WR 80 w=12 r=77 ok\n"},
      {"bits of a byte: read, merged, written",
       [&] {
         // 0xC3 becomes 0xE3: only bit 5 changes. That fits the value 2 landing in bits 5..4,
         // while the other bits survive the read and merge.
         Preload(0x20, {0xC3});
         int r = SetLongValue(reg("NIB"), 2);
         EXPECT_EQ(Chip(0x20, 1), std::vector<uint8_t>{0xE3});
         return r;
       },
       0, "#1 WR 80 w=20 r=C3 ok\n#2 W 80 w=20E3 r= ok\n"},
      {"signed bits read back sign-extended",
       [&] {
         // 0x30 holds binary 11 in bits 5..4; read as a signed two-bit value that is -1.
         Preload(0x20, {0x30});
         int r = GetLongValue(reg("NIB"), &v);
         EXPECT_EQ(v, -1);
         return r;
       },
       0, "#1 WR 80 w=20 r=30 ok\n"},
      {"composite of two neighbouring bytes: one write", [&] { return SetLongValue(reg("WORD"), 0x1234); }, 0,
       "#1 W 80 w=303412 r= ok\n"},
      {"composite read: one read of both bytes",
       [&] {
         // The low byte sits at 0x30, so bytes CD AB read back as 0xABCD, and both halves arrive
         // in one read.
         Preload(0x30, {0xCD, 0xAB});
         int r = GetLongValue(reg("WORD"), &v);
         EXPECT_EQ(v, 0xABCD);
         return r;
       },
       0, "#1 WR 80 w=30 r=CDAB ok\n"},
      {"big-endian word: read whole, written high byte first",
       [&] { return SetLongValue(reg("BE16"), 0x1234); }, 0,
       "#1 WR 80 w=40 r=0000 ok\n#2 W 80 w=401234 r= ok\n"},
      {"big-endian word read",
       [&] {
         // Stored high byte first at 0x40, so AB CD gives 0xABCD. The write row above shows the
         // same register being read before it is written.
         Preload(0x40, {0xAB, 0xCD});
         int r = GetLongValue(reg("BE16"), &v);
         EXPECT_EQ(v, 0xABCD);
         return r;
       },
       0, "#1 WR 80 w=40 r=ABCD ok\n"},
      {"little-endian write-only word", [&] { return SetLongValue(reg("LE16"), 0x1234); }, 0,
       "#1 W 80 w=503412 r= ok\n"},
      {"array of big-endian elements: the whole array, each element reversed",
       [&] { return SetLongValue(reg("ARR1"), 0x0403); }, 0, "#1 W 80 w=6000000403 r= ok\n"},
      {"offset block: bytes from the start up to the last marked one",
       [&] {
         // OFS1 alone sends bytes 0..1 (00 AA). The block still holds AA, so OFS4 resends from the
         // start through byte 4: 00 AA 00 00 BB.
         EXPECT_EQ(SetLongValue(reg("OFS1"), 0xAA), 0);
         return SetLongValue(reg("OFS4"), 0xBB);
       },
       0, "#1 W 80 w=7000AA r= ok\n#2 W 80 w=7000AA0000BB r= ok\n"},
      {"command register: its subaddress alone", [&] { return SetLongValue(reg("GO"), 0); }, 0,
       "#1 W 80 w=80 r= ok\n"},
      {"read-only register: a write stays in the cache",
       [&] {
         // The cache takes the value, and the empty expected log shows that nothing goes out for a
         // read-only register.
         int r = SetLongValue(reg("STAT"), 5);
         return r;
       },
       0, ""},
      {"write-only register: a read stays in the cache, a forced read goes out",
       [&] {
         // The chip holds 0x66, but the plain read leaves v at the cached 0; only the forced read
         // puts a transfer on the bus.
         Preload(0xA0, {0x66});
         EXPECT_EQ(GetLongValue(reg("WOREG"), &v), 0);
         EXPECT_EQ(v, 0);
         int r = ForceGetLongValue(reg("WOREG"), &v);
         EXPECT_EQ(v, 0x66);
         return r;
       },
       0, "#1 WR 80 w=A0 r=66 ok\n"},
      {"explicit subaddress bytes", [&] { return SetLongValue(reg("XSUB"), 0x42); }, 0,
       "#1 W 80 w=B042 r= ok\n"},
      {"write by value name", [&] { return WriteDeviceRegisterName("REGS", "MODE", "Fast"); }, 0,
       "#1 WR 80 w=F0 r=00 ok\n#2 W 80 w=F002 r= ok\n"},
      {"an unknown value name writes nothing",
       [&] { return WriteDeviceRegisterName("REGS", "MODE", "Turbo"); }, 18, ""},
      {"byte counts outside 1..4 write nothing",
       [&] {
         // Counts 0 and 5 fall outside 1..4 and give 18 with no transfer. The two bytes 34 12 are
         // taken low byte first as 0x1234, so the last call logs exactly what the SetLongValue row
         // for BE16 logs.
         const unsigned char bytes[6] = {0x34, 0x12, 9, 9, 9, 9};
         EXPECT_EQ(SetValue(reg("R11"), bytes, 0), 18);
         EXPECT_EQ(SetBuffer(reg("R11"), bytes, 5), 18);
         return SetValue(reg("BE16"), bytes, 2);
       },
       0, "#1 WR 80 w=40 r=0000 ok\n#2 W 80 w=401234 r= ok\n"},
      {"locked: writes collect; unlocking writes the ranges in register-list order",
       [&] {
         // While locked, the two writes only collect in the cache. On unlock R11's range goes out
         // too, as 00, between R12 and R10.
         LockDevice(regs_);
         EXPECT_EQ(SetLongValue(reg("R10"), 0x11), 0);
         EXPECT_EQ(SetLongValue(reg("R12"), 0x33), 0);
         EXPECT_EQ(TakeLog(), "");
         return UnlockDeviceEx(regs_);
       },
       0, "#1 W 80 w=1233 r= ok\n#2 W 80 w=1100 r= ok\n#3 W 80 w=1011 r= ok\n"},
      {"block transfer sends what collected and stays locked",
       [&] {
         // Only R11 was set, yet R12's range goes out first with 00, in the same list order as on
         // unlock.
         LockDevice(regs_);
         EXPECT_EQ(SetLongValue(reg("R11"), 1), 0);
         int r = DoBlockTransferEx(regs_);
         EXPECT_EQ(IsLocked(regs_), 1);
         return r;
       },
       0, "#1 W 80 w=1200 r= ok\n#2 W 80 w=1101 r= ok\n"},
      {"locked: reads come from the cache",
       [&] {
         // The chip holds 0x77, but the locked read returns the cached 0 and nothing reaches the
         // bus.
         Preload(0x12, {0x77});
         LockDevice(regs_);
         int r = GetLongValue(reg("R12"), &v);
         EXPECT_EQ(v, 0);
         return r;
       },
       0, ""},
      {"the whole register set, by descending id, written in register-list order",
       [&] { return VBWriteRegisterSet("REGS"); }, 0,
       "#1 W 80 w=F000 r= ok\n#2 W 80 w=B000 r= ok\n#3 W 80 w=A000 r= ok\n#4 W 80 w=80 r= ok\n"
       "#5 W 80 w=700000000000 r= ok\n#6 W 80 w=6000000000 r= ok\n#7 W 80 w=500000 r= ok\n"
       "#8 W 80 w=400000 r= ok\n#9 W 80 w=2000 r= ok\n#10 W 80 w=1200 r= ok\n#11 W 80 w=1100 r= ok\n"
       "#12 W 80 w=1000 r= ok\n"},
      {"a refused transfer gives 16",
       [&] {
         // Arms a single refusal of chip 80's address; the test expects a nonzero return from
         // arming.
         EXPECT_NE(bench_.ArmFault("Trigger=always;Address=80;Effect=nack-address;Count=1"), 0u);
         boxes_.Script(IDNO);  // keep bus error boxes on
         int r = SetLongValue(reg("R11"), 1);
         // Exactly one error box is raised for the refused transfer.
         EXPECT_EQ(boxes_.Seen().size(), 1u);
         return r;
       },
       16, "#1 W 80 w= r= nack-address\n"},  // the address is refused: no byte goes out
      {"a write that had no bus to go to gives 16, not success",
       [&] {
         // A handle whose device has no bus: the write logs nothing and must still report 16.
         VexDeviceHandle nobus = Handle("NOBUS");
         return SetLongValue(DNReg(nobus, "R11"), 1);
       },
       16, ""},
  };
  // Each row runs alone: the library is freed, the bench reloaded, the boxes cleared and Init run
  // before the action, so the log holds only that row's transfers.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // VexFreeEx is repeated until it returns nonzero, before the bench is loaded again.
    while (VexFreeEx() == 0) {
    }
    // One bus and one RAM chip at address 80 with a one-byte subaddress and 256 bytes filled with
    // 0x00, so every read that was not preloaded returns zeros.
    ASSERT_TRUE(
        bench_.LoadConfig("[Bus]\nMinBitrate=1000\nMaxBitrate=1000000\n"
                          "[Chip 80]\nModel=ram\nSubaddressBytes=1\nSize=256\nFill=0x00\n"));
    boxes_.Clear();
    Init();
    EXPECT_EQ(row.act(), row.result);
    EXPECT_EQ(TakeLog(), row.log);
    // Error boxes are accepted only for rows whose expected result is 16; every other row must
    // raise none.
    if (row.result != 16) {
      EXPECT_TRUE(boxes_.Seen().empty());
    }
  }
}
