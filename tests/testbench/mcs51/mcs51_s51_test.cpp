// The bench's 8051 core against the reference simulator s51 (sdcc-ucsim): small programs
// of every instruction group run on both; internal RAM, XDATA 0x0000..0x00FF and the core
// SFRs must end equal.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../scaler/ihx_image.h"
#include "mcs51_core.h"

namespace orvik::bench::test {
namespace {

// Program counter value that marks a test program as finished: the core loop stops when Pc()
// reaches it, and s51 gets a breakpoint there, so both machines are sampled at the same point.
constexpr uint16_t kDone = 0x0FF0;
// Only these SFRs are compared; the other entries of the 128-byte SFR image are collected but
// ignored.
const uint8_t kComparedSfrs[] = {kP0, kSp, kDpl, kDph, kP1, kP2, kP3, kPsw, kAcc, kB};

// Final state of one run. iram and xram hold 256 bytes each, and sfr is indexed by SFR address
// minus 0x80, so PSW (0xD0) sits at index 0x50.
struct Machine {
  std::vector<uint8_t> iram, xram, sfr;  // sfr: 128 bytes from 0x80
};

// For example, "parity" gives ORVIK_MCS51_PROGRAM_DIR + "/mcs51_check_parity.ihx", the same file
// both machines load.
std::string ProgramPath(const std::string& name) {
  return std::string(ORVIK_MCS51_PROGRAM_DIR) + "/mcs51_check_" + name + ".ihx";
}

// Loads the image into code memory from address 0 and steps until the PC reaches kDone, at most
// 1,000,000 steps. A program that never arrives is reported with EXPECT, not ASSERT, so its state
// is still returned and compared.
Machine RunCore(const std::string& name) {
  Mcs51Core core;
  const std::vector<uint8_t> image = ReadIhxImage(ProgramPath(name));
  std::copy(image.begin(), image.end(), core.Code().begin());
  for (int i = 0; i < 1000000 && core.Pc() != kDone; ++i) core.Step();
  EXPECT_EQ(core.Pc(), kDone) << name << " did not reach its end";
  Machine m;
  m.iram.assign(core.Iram().begin(), core.Iram().end());
  // Only the first 0x100 bytes of XDATA are kept, matching the s51 dump range 0..0xff.
  m.xram.assign(core.Xdata().begin(), core.Xdata().begin() + 0x100);
  m.sfr.assign(core.Sfr().begin(), core.Sfr().end());
  // The PSW slot is overwritten with Psw(), so the compared PSW is what the core reports rather
  // than the raw SFR array entry.
  m.sfr[kPsw - 0x80] = core.Psw();
  return m;
}

// Parses "0xADDR b b b ..." lines of `dump /h` into `out` (indexed from `base`).
void ParseDump(const std::string& text, const std::string& after, unsigned base, std::vector<uint8_t>& out) {
  // ASSERT inside a void function returns early, leaving `out` untouched (all zeros) when the dump
  // command is not found in the output.
  size_t pos = text.find(after);
  ASSERT_NE(pos, std::string::npos) << after;
  std::istringstream in(text.substr(pos + after.size()));
  std::string line;
  std::getline(in, line);  // rest of the command line
  // The hex rows end at the first line that does not start with "0x", which is the output of the
  // next command.
  while (std::getline(in, line) && line.rfind("0x", 0) == 0) {
    std::istringstream words(line);
    std::string address;
    words >> address;
    unsigned a = static_cast<unsigned>(std::stoul(address, nullptr, 16));
    for (int i = 0; i < 16; ++i) {
      std::string w;
      // A word that is not exactly two characters ends the row, so any trailing text after the hex
      // bytes is not parsed as data.
      if (!(words >> w) || w.size() != 2) break;
      // The subtraction is unsigned, so an address below `base` wraps to a huge index and is
      // skipped. For example, an SFR row at 0x90 with base 0x80 fills out[0x10..0x1F].
      if (a - base < out.size()) out[a - base] = static_cast<uint8_t>(std::stoul(w, nullptr, 16));
      ++a;
    }
  }
}

// Writes an s51 command file to the test temp directory, then runs s51 on it and parses its three
// dumps. The command file loads the program, breaks at kDone, runs, dumps IRAM, XDATA 0..0xff and
// SFRs 0x80..0xff as hex, and quits.
Machine RunS51(const std::string& name) {
  const std::string dir = ::testing::TempDir();
  const std::string commands = dir + "/s51_" + name + ".cmd";
  std::ofstream(commands) << "load \"" << ProgramPath(name) << "\"\n"
                          << "break 0x" << std::hex << kDone << "\nrun\n"
                          << "dump /h iram 0 0xff 16\n"
                          << "dump /h xram 0 0xff 16\n"
                          << "dump /h sfr 0x80 0xff 16\n"
                          << "quit\n";
  // `timeout 20` bounds a run that never hits the breakpoint. Stdin comes from /dev/null so s51
  // cannot wait for input, and stderr is merged into the parsed text.
  const std::string command = "timeout 20 s51 -t C52 -R 1 -C " + commands + " < /dev/null 2>&1";
  FILE* p = popen(command.c_str(), "r");
  std::string text;
  char buffer[4096];
  while (p != nullptr && fgets(buffer, sizeof buffer, p) != nullptr) text += buffer;
  if (p != nullptr) pclose(p);
  Machine m;
  // Zero-filled first, so any region missing from the output compares as zeros instead of reading
  // out of range.
  m.iram.assign(256, 0);
  m.xram.assign(256, 0);
  m.sfr.assign(128, 0);
  // "Breakpoint" in the output shows s51 stopped at kDone; on failure the whole s51 output is
  // printed.
  EXPECT_NE(text.find("Breakpoint"), std::string::npos) << text;
  ParseDump(text, "dump /h iram 0 0xff 16", 0, m.iram);
  ParseDump(text, "dump /h xram 0 0xff 16", 0, m.xram);
  ParseDump(text, "dump /h sfr 0x80 0xff 16", 0x80, m.sfr);
  return m;
}

// For example, a=0x81, mine=0x07, theirs=0x08 gives "0x81: core 0x07, s51 0x08".
std::string HexAt(unsigned a, uint8_t mine, uint8_t theirs) {
  char s[64];
  snprintf(s, sizeof s, "0x%02X: core 0x%02X, s51 0x%02X", a, mine, theirs);
  return s;
}

class AgainstS51 : public ::testing::TestWithParam<const char*> {};

// Every difference is reported, since all checks are EXPECT rather than ASSERT, so one run lists
// each mismatching byte.
TEST_P(AgainstS51, EndsInTheSameState) {
  const Machine core = RunCore(GetParam());
  const Machine ref = RunS51(GetParam());
  for (unsigned a = 0; a < 256; ++a) {
    EXPECT_EQ(core.iram[a], ref.iram[a]) << "internal RAM " << HexAt(a, core.iram[a], ref.iram[a]);
  }
  for (unsigned a = 0; a < 256; ++a) {
    EXPECT_EQ(core.xram[a], ref.xram[a]) << "XDATA " << HexAt(a, core.xram[a], ref.xram[a]);
  }
  for (uint8_t s : kComparedSfrs) {
    EXPECT_EQ(core.sfr[s - 0x80], ref.sfr[s - 0x80])
        << "SFR " << HexAt(s, core.sfr[s - 0x80], ref.sfr[s - 0x80]);
  }
}

// Each value is the suffix of a program file, passed to both RunCore and RunS51.
INSTANTIATE_TEST_SUITE_P(Programs, AgainstS51,
                         ::testing::Values("add_flags", "subb_flags", "decimal_adjust", "mul_div",
                                           "logic_bits", "jumps", "stack_moves", "movx_movc", "parity"));

TEST(Mcs51Core, MachineCyclesFollowTheInstructionTable) {
  Mcs51Core core;
  // NOP (1), MOV dir,#imm (2), MUL (4), LJMP (2)
  const uint8_t program[] = {0x00, 0x75, 0x30, 0x01, 0xA4, 0x02, 0x00, 0x00};
  std::copy(std::begin(program), std::end(program), core.Code().begin());
  EXPECT_EQ(core.Step(), 1u);
  EXPECT_EQ(core.Step(), 2u);
  EXPECT_EQ(core.Step(), 4u);
  EXPECT_EQ(core.Step(), 2u);
  EXPECT_EQ(core.Cycles(), 9u);
  EXPECT_EQ(core.Pc(), 0u);
}

}  // namespace
}  // namespace orvik::bench::test
