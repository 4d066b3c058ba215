// The flash device's operations against the simulated flash TV chip: exact messages, the
// minimum gaps between them (virtual time), results, combined lists, progress and log.
#include <cstddef>
#include <gtest/gtest.h>

#include "device_rig.h"
#include "flash_error_number.h"

using orvik::flash::FlashErrorNumber;

using orvik::bench::LogEntry;
using orvik::bench::TransferKind;
using orvik::fixture::DeviceRig;

namespace {

// Nanoseconds per millisecond, so gap checks against GapNs, which returns virtual nanoseconds,
// read as "at least N ms".
constexpr std::uint64_t kMs = 1000000;

// Turns a transfer log into comparable strings: a read becomes "R" plus its length (a 16-byte read
// gives "R16") and a write becomes its bytes in upper-case hex ({0x44, 0x00} gives "4400").
std::vector<std::string> Messages(const std::vector<LogEntry>& t) {
  std::vector<std::string> out;
  for (const LogEntry& e : t) {
    out.push_back(e.kind == TransferKind::kRead ? "R" + std::to_string(e.readLength)
                                                : DeviceRig::Hex(e.written));
  }
  return out;
}

}  // namespace

TEST(FlashDevice, EnterIspSendsTheEntryCodeAlone) {
  DeviceRig rig(3);
  // Exactly one write and no read follows a successful EnterISP, which returns 0.
  EXPECT_EQ(rig.Device().EnterISP(0), 0);
  EXPECT_EQ(Messages(rig.Transfers()), std::vector<std::string>{"A5"});
  EXPECT_TRUE(rig.Host().Chip().InIsp());
}

TEST(FlashDevice, EnterIspThatIsNotAcknowledgedGives17) {
  DeviceRig rig(3);
  std::string error;
  orvik::bench::FaultRule f;
  f.trigger = orvik::bench::FaultTrigger::kAlways;
  f.effect = orvik::bench::FaultEffect::kNackAddress;
  // A zero return means arming failed, with the reason in error; the ASSERT keeps the expectations
  // below from passing without the fault in place.
  ASSERT_NE(rig.Host().BenchBus().ArmFault(f, error), 0u) << error;
  // With every address refused, EnterISP reports a bus-write failure and the chip must stay out of
  // ISP mode.
  EXPECT_EQ(rig.Device().EnterISP(0), FlashErrorNumber::kBusWrite);
  EXPECT_FALSE(rig.Host().Chip().InIsp());
}

TEST(FlashDevice, BlankCheckOnAnErasedProgramSendsNoErase) {
  DeviceRig rig(3);
  // ResetLog comes after EnterISP so the checked transfers start with the operation under test.
  ASSERT_EQ(rig.Device().EnterISP(0), 0);
  rig.ResetLog();
  std::string misr;
  EXPECT_EQ(rig.Device().EraseFlashProgram(0, rig.TypeName(), true, misr, true), 0);
  // Only the MISR request of Program (N2 256K: lines 0x0000..0x3FFF) and its read.
  EXPECT_EQ(Messages(rig.Transfers()), (std::vector<std::string>{"C000003FFF", "R16"}));
  // The device must wait at least 10 ms between sending the MISR request and reading its 16 bytes.
  EXPECT_GE(DeviceRig::GapNs(rig.Transfers()[0], rig.Transfers()[1]), 10 * kMs);
  // 48 characters: each of the 16 bytes printed as two hex digits plus a blank.
  EXPECT_EQ(misr.size(), 48u);
  // The chip's own MISR over the same Program lines, computed from its memory, is the reference
  // for the device's string.
  const auto chip = rig.Host().Chip().MisrOf(false, 0, 0x3FFF);
  EXPECT_EQ(misr.substr(0, 3), DeviceRig::Hex({chip[15]}) + " ");  // the chip sends bits 0..7 first
}

TEST(FlashDevice, ManualEraseOfProgramSendsFourSectorsWithTheEraseDelayAndReportsProgress) {
  DeviceRig rig(3);
  ASSERT_EQ(rig.Device().EnterISP(0), 0);
  rig.ResetLog();
  DeviceRig::Progress().clear();
  // Sectors 0..3 inclusive with mode byte 0x44; each message is the mode byte followed by the
  // sector number.
  EXPECT_EQ(rig.Device().EraseFlashManual(0, 0x44, 0, 3, true), 0);
  const auto t = rig.Transfers();
  EXPECT_EQ(Messages(t), (std::vector<std::string>{"4400", "4401", "4402", "4403"}));
  // Under delay variant 2, set by the rig, consecutive sector erases are at least 400 ms apart.
  for (std::size_t i = 1; i < t.size(); ++i) EXPECT_GE(DeviceRig::GapNs(t[i - 1], t[i]), 400 * kMs);
  EXPECT_EQ(rig.Host().WaitedMs(), 4 * 400);  // a wait after the last one too
  // Five reports: 0 at the start, then one per sector of four, 100 / 4 = 25 apart.
  EXPECT_EQ(DeviceRig::Progress(), (std::vector<int>{0, 25, 50, 75, 100}));
}

TEST(FlashDevice, ManualEraseWithModeByteZeroSendsSectorNumbersAlone) {
  DeviceRig rig(1);
  ASSERT_EQ(rig.Device().EnterISP(0), 0);
  rig.ResetLog();
  // Mode byte 0 leaves only the sector number, a one-byte message.
  EXPECT_EQ(rig.Device().EraseFlashManual(0, 0, 0, 3, true), 0);
  EXPECT_EQ(Messages(rig.Transfers()), (std::vector<std::string>{"00", "01", "02", "03"}));
}

TEST(FlashDevice, ManualEraseOfAReversedRangeGives64AndSendsNothing) {
  DeviceRig rig(3);
  // Start 5 above end 4 is rejected before any transfer, even without EnterISP, so the range check
  // comes first.
  EXPECT_EQ(rig.Device().EraseFlashManual(0, 0x44, 5, 4, true), FlashErrorNumber::kSectorRange);
  EXPECT_TRUE(rig.Transfers().empty());
  EXPECT_TRUE(rig.Log().Has("Erasing the device in manual mode failed."));
}

TEST(FlashDevice, ManualEraseStopsAtTheFirstRefusedSector) {
  DeviceRig rig(3);
  ASSERT_EQ(rig.Device().EnterISP(0), 0);
  rig.ResetLog();
  std::string error;
  orvik::bench::FaultRule f;
  f.trigger = orvik::bench::FaultTrigger::kTransfer;
  f.transfer = 2;
  // The fault hits the second transfer: sector 0 goes out, sector 1 is refused, and sectors 2 and
  // 3 are never sent.
  ASSERT_NE(rig.Host().BenchBus().ArmFault(f, error), 0u) << error;
  EXPECT_EQ(rig.Device().EraseFlashManual(0, 0x44, 0, 3, true), FlashErrorNumber::kBusWrite);
  // Two entries: the refused write is logged too.
  EXPECT_EQ(rig.Transfers().size(), 2u);
  EXPECT_TRUE(rig.Log().Has("Erasing the device in manual mode failed."));
}

TEST(FlashDevice, VerifyErasedCharacterManuallyAsksTheRangeWaitsAndReads) {
  DeviceRig rig(3);
  ASSERT_EQ(rig.Device().EnterISP(0), 0);
  rig.ResetLog();
  std::string misr;
  // One message carrying mode byte 0xD3 and start and end lines as two bytes each, then a 16-byte
  // read at least 10 ms later.
  EXPECT_EQ(rig.Device().VerifyErasedFlashManual(0, 0xD3, 0x0000, 0x07FF, misr), 0);
  const auto t = rig.Transfers();
  ASSERT_EQ(Messages(t), (std::vector<std::string>{"D3000007FF", "R16"}));
  EXPECT_GE(DeviceRig::GapNs(t[0], t[1]), 10 * kMs);
  EXPECT_EQ(misr.size(), 48u);
}

TEST(FlashDevice, VerifyManualWithSwappedLinesGives65AndSendsNothing) {
  DeviceRig rig(3);
  std::string misr = "old";
  // Swapped lines give kAddressRange, and misr is cleared even on failure, as the "old" value
  // shows.
  EXPECT_EQ(rig.Device().VerifyErasedFlashManual(0, 0xD3, 0x07FF, 0x0000, misr),
            FlashErrorNumber::kAddressRange);
  EXPECT_TRUE(rig.Transfers().empty());
  EXPECT_EQ(misr, "");
}

TEST(FlashDevice, VerifyErasedCharacterSectionMatchesTheErasedChip) {
  DeviceRig rig(2);
  ASSERT_EQ(rig.Device().EnterISP(0), 0);
  rig.ResetLog();
  std::string misr;
  EXPECT_EQ(rig.Device().VerifyErasedFlashCharacter(0, rig.TypeName(), misr), 0);
  EXPECT_EQ(Messages(rig.Transfers()), (std::vector<std::string>{"D3000007FF", "R16"}));
  // Section 2 is the Character section; the log prints the mode byte and both addresses in
  // lower-case hex without leading zeros.
  EXPECT_TRUE(rig.Log().Has("Verifying Flash section 2 (ModeByte: d3, StartAddress: 0, EndAddress: 7ff)"));
}

TEST(FlashDevice, WrittenVerificationBeforeAnyParseGives56AndAnEmptyMisr) {
  // With parse false no hex file is set, so written verification is refused without any transfer.
  DeviceRig rig(3, false);
  std::string misr = "old";
  EXPECT_EQ(rig.Device().VerifyWrittenFlashProgram(0, rig.TypeName(), misr, true),
            FlashErrorNumber::kVerifyNotPossible);
  EXPECT_EQ(misr, "");
  EXPECT_TRUE(rig.Transfers().empty());
}

TEST(FlashDevice, WriteWithoutParsedDataGives58WithBothLines) {
  DeviceRig rig(3, false);
  std::string misr;
  EXPECT_EQ(rig.Device().WriteFlashCharacter(0, rig.TypeName(), misr, true), FlashErrorNumber::kNoParsedData);
  EXPECT_TRUE(rig.Log().Has("The hexfile is not parsed correctly"));
  // A failed write logs both the specific reason and the general write-error line.
  EXPECT_TRUE(rig.Log().Has("Write errors occured"));
  EXPECT_TRUE(rig.Transfers().empty());
}

TEST(FlashDevice, ErasedVerificationNeedsNoHexFile) {
  DeviceRig rig(1, false);
  ASSERT_EQ(rig.Device().EnterISP(0), 0);
  std::string results, misrs;
  // results joins one code per section with "@@@"; four zeros mean every section matched its
  // erased state.
  EXPECT_EQ(rig.Device().VerifyErasedFlash(0, rig.TypeName(), true, results, misrs), 0);
  EXPECT_EQ(results, "0@@@0@@@0@@@0");
}

TEST(FlashDevice, EraseFlashWithoutTestGivesTestNotExecuted) {
  DeviceRig rig(1);
  ASSERT_EQ(rig.Device().EnterISP(0), 0);
  rig.ResetLog();
  std::string results, misrs;
  // The fourth argument false skips the Test section, reported as 76 in the last slot; slots run
  // Program, Packet26, Character, Test.
  EXPECT_EQ(rig.Device().EraseFlash(0, rig.TypeName(), false, false, results, misrs), 0);
  EXPECT_EQ(results, "0@@@0@@@0@@@76");
  const auto m = Messages(rig.Transfers());
  // Program sectors 0..3 then its check, Packet26 (N1: sector 5), Character.
  const std::vector<std::string> expected{"4400", "4401",       "4402", "4403", "C000001FFF", "R16",
                                          "4205", "C2210021FF", "R16",  "5300", "D3000007FF", "R16"};
  EXPECT_EQ(m, expected);
  // Three 48-character MISR strings plus three "@@@" separators make 153; the skipped Test section
  // leaves an empty entry after the last separator.
  EXPECT_EQ(misrs.size(), 3 * 48u + 9u);
  EXPECT_EQ(misrs.substr(misrs.size() - 3), "@@@");
}

TEST(FlashDevice, WriteFlashWritesEveryPageWithTheWriteDelayAndVerifies) {
  DeviceRig rig(1);
  // On failure the captured log lines are printed to show why parsing failed.
  ASSERT_EQ(rig.ParseResult(), 0) << ::testing::PrintToString(rig.Log().lines);
  ASSERT_EQ(rig.Device().EnterISP(0), 0);
  std::string results, misrs;
  // Erasing first lets the write start from an erased chip, so ChipHoldsImage compares against
  // exactly the image.
  ASSERT_EQ(rig.Device().EraseFlash(0, rig.TypeName(), false, true, results, misrs), 0);
  rig.ResetLog();
  ASSERT_EQ(rig.Device().WriteFlash(0, rig.TypeName(), true, results, misrs), 0);
  EXPECT_EQ(results, "0@@@0@@@0@@@0");
  const auto t = rig.Transfers();
  // Test first: 16 pages at 0x2000.., its check, then Program, Packet26, Character.
  ASSERT_EQ(t.size(), 16 + 2 + 512 + 2 + 16 + 2 + 128 + 2u);
  EXPECT_EQ(DeviceRig::Hex(t[0].written).substr(0, 6), "812000");
  // 259 bytes: mode byte, two address bytes and 256 data bytes.
  EXPECT_EQ(t[0].written.size(), 259u);
  // The next page is 16 lines of 16 bytes further: 0x2000 becomes 0x2010.
  EXPECT_EQ(DeviceRig::Hex(t[1].written).substr(0, 6), "812010");
  EXPECT_GE(DeviceRig::GapNs(t[0], t[1]), 2 * kMs);
  EXPECT_EQ(DeviceRig::Hex(t[16].written), "C1200020FF");
  EXPECT_EQ(DeviceRig::Hex(t[18].written).substr(0, 6), "800000");
  EXPECT_TRUE(rig.ChipHoldsImage());
  EXPECT_EQ(DeviceRig::Progress().back(), 100);
}

TEST(FlashDevice, LeaveIspIsNotSupportedAndTouchesNoBus) {
  DeviceRig rig(1);
  // LeaveISP returns kNotSupportedByDevice before any bus transfer.
  EXPECT_EQ(rig.Device().LeaveISP(), FlashErrorNumber::kNotSupportedByDevice);
  EXPECT_TRUE(rig.Transfers().empty());
}
