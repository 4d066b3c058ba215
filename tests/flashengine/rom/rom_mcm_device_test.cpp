// The ROM device on the test bench's simulated ROM TV chip.
#include <gtest/gtest.h>

#include <memory>

#include "fixture/rom_hex_image.h"
#include "fixture/rom_sim_host.h"
#include "log_capture.h"
#include "progress_tracker.h"
#include "rom_mcm_device.h"
#include "flash_error_number.h"

namespace orvik::flash {
namespace {

using bench::TransferKind;
using romtest::RomImage;
using romtest::RomSimHost;

// Each test gets a fresh simulated host and a RomMcmDevice talking to it over the bench bus, with
// the same variants that make RomLayout's tables answer.
class RomDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device_ = std::make_unique<RomMcmDevice>(host_);
    device_->SetMemoryVariant(kRomMemoryVariant);
    device_->SetDelayVariant(kRomDelayVariant);
  }

  // Selects and parses a HEX file of the image.
  void Load(const RomImage& image, std::uint8_t upperHighNibble = 0) {
    const std::string path = romtest::ScratchPath("rom.hex");
    // The HEX text goes to a scratch file that is parsed through the device, so the device holds
    // the data the test compares against later; upperHighNibble adds bits above the Character
    // data.
    ASSERT_TRUE(romtest::WriteTextFile(path, romtest::RomHexText(image, 0xFFFFFFFF, 16, upperHighNibble)));
    device_->SetHexFileName(path);
    ASSERT_EQ(device_->ParseHexFile(), 0);
  }

  // The chip's cells compared with the image.
  void ExpectChipHolds(const RomImage& image) {
    // Cell spaces 0, 1 and 2 hold Program, Packet26 and Character, matching RomLayout's section
    // indices.
    for (std::uint32_t a = 0; a < image.program.size(); ++a)
      ASSERT_EQ(host_.Chip().Cell(0, a), image.program[a]) << a;
    for (std::uint32_t a = 0; a < image.packet26.size(); ++a)
      ASSERT_EQ(host_.Chip().Cell(1, a), image.packet26[a]) << a;
    for (std::uint32_t a = 0; a < image.character.size(); ++a) {
      ASSERT_EQ(host_.Chip().Cell(2, a), image.character[a]) << a;
    }
  }

  // Transfers of a kind in the bus log, in order.
  std::vector<bench::LogEntry> Transfers(TransferKind kind) {
    std::vector<bench::LogEntry> out;
    for (const bench::LogEntry& e : host_.BenchBus().Log().Entries()) {
      if (e.number != 0 && e.kind == kind) out.push_back(e);
    }
    return out;
  }

  // Setting the chip's state directly puts it in ISP without any bus transfer, so the first entry
  // in the bus log comes from the call under test.
  void PutChipInIsp() { ASSERT_TRUE(host_.Chip().SetState("isp", 1, 0)); }

  RomSimHost host_;
  std::unique_ptr<RomMcmDevice> device_;
  std::string results_;
  std::string unused_;
};

// EnterISP writes the task-0 mode byte 0xC3, then writes 0x80 and reads one status byte; no other
// transfer happens.
TEST_F(RomDeviceTest, EnterIspSendsTheEntryCodeAndChecksTheStatus) {
  EXPECT_EQ(device_->EnterISP(0), 0);
  EXPECT_TRUE(host_.Chip().InIsp());
  const auto& log = host_.BenchBus().Log();
  ASSERT_EQ(log.Size(), 2u);
  EXPECT_EQ(log.At(0).kind, TransferKind::kWrite);
  EXPECT_EQ(log.At(0).written, std::vector<std::uint8_t>{0xC3});
  EXPECT_EQ(log.At(1).kind, TransferKind::kWriteRead);
  EXPECT_EQ(log.At(1).written, std::vector<std::uint8_t>{0x80});
  EXPECT_EQ(log.At(1).readLength, 1u);
}

TEST_F(RomDeviceTest, EnterIspWithStatusC0Gives81) {
  // Flipping bit 0x40 in the one status byte read turns the expected 0x80 into 0xC0, which
  // EnterISP refuses.
  host_.ArmFault("Kind=writeread; Effect=flip-bits; Byte=0; Mask=0x40");
  EXPECT_EQ(device_->EnterISP(0), FlashErrorNumber::kEnterIspFailed);
}

TEST_F(RomDeviceTest, EnterIspWithAWrongEntryCodeIsARefusedWrite) {
  RomSimHost other(0xC4);  // the chip expects 0xC3
  // The chip is attached by hand so the test keeps a raw pointer to it, while the bus takes
  // ownership through the unique_ptr.
  auto* chip = new bench::RomTvChip(bench::RomChipSettings{});
  other.BenchBus().Attach(romtest::kChipAddress, std::unique_ptr<bench::BenchChip>(chip));
  RomMcmDevice device(other);
  device.SetMemoryVariant(kRomMemoryVariant);
  device.SetDelayVariant(kRomDelayVariant);
  // The chip rejects the wrong code, so EnterISP fails on the write itself rather than on the
  // status.
  EXPECT_EQ(device.EnterISP(0), FlashErrorNumber::kBusWrite);
  EXPECT_FALSE(chip->InIsp());
}

TEST_F(RomDeviceTest, LeaveIspChecksThatTheChipLeft) {
  testing::LogCapture log;
  PutChipInIsp();
  // LeaveISP writes the task-1 mode byte 0x00 and then checks the chip's status.
  EXPECT_EQ(device_->LeaveISP(), 0);
  EXPECT_FALSE(host_.Chip().InIsp());
  EXPECT_EQ(host_.BenchBus().Log().At(0).written, std::vector<std::uint8_t>{0x00});
  EXPECT_TRUE(log.Has("Entering ISP mode using pincode: 0"));
}

TEST_F(RomDeviceTest, LeaveIspWithStatus20Gives83) {
  PutChipInIsp();
  // With 0x20 flipped, the status read back is not the one LeaveISP expects, so the chip counts as
  // not having left.
  host_.ArmFault("Kind=writeread; Effect=flip-bits; Byte=0; Mask=0x20");
  EXPECT_EQ(device_->LeaveISP(), FlashErrorNumber::kLeaveIspFailed);
}

TEST_F(RomDeviceTest, PulseWidthOf101MicrosecondsIs0x67) {
  testing::LogCapture log;
  PutChipInIsp();
  // 101 goes on the wire as 0x67 (103): the chip stores the value PulseValue derives, not the
  // microsecond count, and the log reports that value too.
  EXPECT_EQ(device_->SetPulseWidth(101), 0);
  EXPECT_EQ(host_.Chip().PulseWidth(), 0x67);
  const auto& bus = host_.BenchBus().Log();
  // The pulse is set by writing the task-18 mode byte 0x81 with the value, then checked by writing
  // 0x81 again and reading the value back.
  EXPECT_EQ(bus.At(0).written, (std::vector<std::uint8_t>{0x81, 0x67}));
  EXPECT_EQ(bus.At(1).kind, TransferKind::kWriteRead);
  EXPECT_EQ(bus.At(1).written, std::vector<std::uint8_t>{0x81});
  EXPECT_TRUE(log.Has("Setting programming pulse width to: 103"));
}

TEST_F(RomDeviceTest, PulseWidthAbove255Gives82) {
  PutChipInIsp();
  // 307 does not fit in a byte: only its low byte, 307 - 256 = 51 = 0x33, is written, and the call
  // then refuses with kPulseWidth.
  EXPECT_EQ(RomMcmDevice::PulseValue(300), 307);
  EXPECT_EQ(device_->SetPulseWidth(300), FlashErrorNumber::kPulseWidth);
  EXPECT_EQ(host_.BenchBus().Log().At(0).written, (std::vector<std::uint8_t>{0x81, 0x33}));
}

TEST_F(RomDeviceTest, PulseEchoMismatchGives82) {
  PutChipInIsp();
  // Flipping the low bit of the echoed byte makes it differ from 0x67, so the call refuses.
  host_.ArmFault("Kind=writeread; Effect=flip-bits; Byte=0; Mask=0x01");
  EXPECT_EQ(device_->SetPulseWidth(101), FlashErrorNumber::kPulseWidth);
}

TEST_F(RomDeviceTest, AutoExecuteProgramsEveryCellAndLeavesIsp) {
  const RomImage image = romtest::MakeRomImage(11);
  Load(image, 0x50);
  host_.BenchBus().Log().SetLimit(0);  // junk in the high nibble of the upper Character bytes
  std::string erased = "x";
  std::string erasedMisrs = "y";
  std::string writtenMisrs = "z";
  EXPECT_EQ(device_->AutoExecute("SELA_ZENTH_MONO_TXT_CC_64K", 0, true, true, true, true, erased, results_,
                                 erasedMisrs, writtenMisrs),
            0);
  // One result per section, joined by "@@@", in the order Program, Packet26, Character.
  EXPECT_EQ(results_, "0@@@0@@@0");
  EXPECT_EQ(erased, "x");  // the other outs are not touched
  EXPECT_EQ(writtenMisrs, "z");
  EXPECT_FALSE(host_.Chip().InIsp());
  EXPECT_EQ(host_.Chip().Rejected(), 0u);
  ExpectChipHolds(image);
  // 11520 write messages, one cell read per cell.
  EXPECT_EQ(Transfers(TransferKind::kWrite).size(), 1u + 3u * 1u + 11520u + 1u);
  // Write-reads: the entry status, three pulse echoes, 78848 cell reads (8192 × 8 + 1024 × 4 +
  // 2304 × 4) and the leave status.
  EXPECT_EQ(Transfers(TransferKind::kWriteRead).size(), 1u + 3u + 78848u + 1u);
}

TEST_F(RomDeviceTest, WriteMessagesOnTheBusFollowTheCellStride) {
  const RomImage image = romtest::MakeRomImage(3);
  Load(image);
  PutChipInIsp();
  host_.BenchBus().Log().SetLimit(0);
  // Section 0 alone, with the chip already in ISP: one pulse set followed by 8192 page messages.
  EXPECT_EQ(device_->RomWriteSection(0, 0), 0);
  const std::vector<bench::LogEntry> writes = Transfers(TransferKind::kWrite);
  ASSERT_EQ(writes.size(), 1u + 8192u);
  // Mode byte 0x88 (task 8), cell address 0 in two bytes, then 8 cells taken every 16th: cells 0,
  // 16, ..., 112.
  std::vector<std::uint8_t> first = {0x88, 0x00, 0x00};
  for (std::uint32_t k = 0; k < 8; ++k) first.push_back(image.program[16 * k]);
  EXPECT_EQ(writes[1].written, first);
  // A group of 16 messages covers cells 0 to 127 (16 × 8), so message 17 starts the next group at
  // cell 0x0080 = 128.
  EXPECT_EQ(writes[17].written[1], 0x00);
  EXPECT_EQ(writes[17].written[2], 0x80);

  EXPECT_EQ(device_->RomWriteSection(0, 2), 0);
  const std::vector<bench::LogEntry> all = Transfers(TransferKind::kWrite);
  // The second call's pulse set is all[8193], and the first Character message follows it.
  const bench::LogEntry& character = all[1 + 8192 + 1];
  // Character messages use 0x90 and carry 4 cells of 16 bits each, low byte first, at the same
  // stride of 16.
  std::vector<std::uint8_t> expected = {0x90, 0x00, 0x00};
  for (std::uint32_t k = 0; k < 4; ++k) {
    expected.push_back(static_cast<std::uint8_t>(image.character[16 * k] & 0xFF));
    expected.push_back(static_cast<std::uint8_t>(image.character[16 * k] >> 8));
  }
  EXPECT_EQ(character.written, expected);
}

TEST_F(RomDeviceTest, CharacterUpperByteVerifiesAgainstTheAnswerWithHighBitsSet) {
  RomImage image = romtest::MakeRomImage(5, 0);
  image.character[0] = 0xA34;  // upper byte 0x0A in the file; the chip answers 0xFA
  const std::string path = romtest::ScratchPath("char.hex");
  ASSERT_TRUE(romtest::WriteTextFile(path, romtest::RomHexText(image, 1)));
  device_->SetHexFileName(path);
  ASSERT_EQ(device_->ParseHexFile(), 0);
  PutChipInIsp();
  host_.BenchBus().Log().SetLimit(0);
  EXPECT_EQ(device_->WriteFlashCharacter(0, "", unused_, true), 0);
  EXPECT_EQ(host_.Chip().Cell(2, 0), 0xA34);
  const std::vector<bench::LogEntry> reads = Transfers(TransferKind::kWriteRead);
  const bench::LogEntry& firstCell = reads[1];  // after the pulse echo
  // The read request is mode byte 0x10 (task 13) with cell address 0.
  EXPECT_EQ(firstCell.written, (std::vector<std::uint8_t>{0x10, 0x00, 0x00}));
  // The answer comes upper byte first; its high nibble 0xF differs from the file's 0x0A, yet the
  // call returned 0, so those bits are not compared.
  EXPECT_EQ(firstCell.read, (std::vector<std::uint8_t>{0xFA, 0x34}));
}

TEST_F(RomDeviceTest, AStuckCellFailsTheVerificationWith56) {
  RomImage image = romtest::MakeRomImage(9);
  // The image asks for 0x01 in the cell that is armed as stuck, so the Program verify fails.
  image.program[0x1234] = 0x01;
  Load(image);
  ASSERT_TRUE(host_.Chip().ArmStuck("program", 0x1234, 0x01, false));
  EXPECT_EQ(device_->AutoExecute("T", 0, false, false, false, false, unused_, results_, unused_, unused_),
            56);
  // Program gives 56; Packet26 and Character give 76 because the run stops after the first failure
  // and never reaches them.
  EXPECT_EQ(results_, "56@@@76@@@76");
  EXPECT_TRUE(host_.Chip().InIsp());  // not left after a failure
}

TEST_F(RomDeviceTest, WriteFlashWritesAndChecksEverySection) {
  RomImage image = romtest::MakeRomImage(13);
  image.packet26[7] = 0xFE;
  Load(image);
  ASSERT_TRUE(host_.Chip().ArmStuck("packet26", 7, 0x01, true));
  PutChipInIsp();
  // Unlike AutoExecute, WriteFlash goes on to Character after Packet26 fails; it returns
  // kVerifyNotPossible while the section's own code is 56.
  EXPECT_EQ(device_->WriteFlash(0, "T", false, results_, unused_), FlashErrorNumber::kVerifyNotPossible);
  EXPECT_EQ(results_, "0@@@56@@@0");
}

TEST_F(RomDeviceTest, VerifyWrittenFlashChecksEverySectionWhateverTheOthersGave) {
  RomImage image = romtest::MakeRomImage(14);
  Load(image);
  image.character[0x2000] ^= 0x100;  // the chip holds a different Character cell
  ASSERT_EQ(host_.Chip().WriteMemory("program", 0, image.program.data(), image.program.size()),
            image.program.size());
  ASSERT_EQ(host_.Chip().WriteMemory("packet26", 0, image.packet26.data(), image.packet26.size()),
            image.packet26.size());
  // The chip's Character memory takes two bytes per cell, low byte first.
  std::vector<std::uint8_t> words;
  for (std::uint16_t w : image.character) {
    words.push_back(static_cast<std::uint8_t>(w & 0xFF));
    words.push_back(static_cast<std::uint8_t>(w >> 8));
  }
  ASSERT_EQ(host_.Chip().WriteMemory("character", 0, words.data(), words.size()), words.size());
  PutChipInIsp();
  EXPECT_EQ(device_->VerifyWrittenFlash(0, "T", false, results_, unused_, true),
            FlashErrorNumber::kVerifyWrittenFailed);
  // Only the Character cell differs, and Program and Packet26 still report 0.
  EXPECT_EQ(results_, "0@@@0@@@56");
}

TEST_F(RomDeviceTest, ARefusedWriteGives17AndARefusedReadGives18) {
  Load(romtest::MakeRomImage(1, 0));  // blank: an unwritten chip verifies
  PutChipInIsp();
  // The armed fault refuses a byte of a later write, and WriteFlashProgram reports the refused
  // write as kBusWrite.
  host_.ArmFault("Kind=write; Skip=5; Effect=nack-byte; Byte=4");
  EXPECT_EQ(device_->WriteFlashProgram(0, "T", unused_, true), FlashErrorNumber::kBusWrite);

  // The write fault is cleared first so it cannot fire during the verify.
  host_.BenchBus().Faults().Clear();
  host_.ArmFault("Kind=writeread; Skip=20; Effect=nack-address");
  EXPECT_EQ(device_->VerifyWrittenFlashPacket26(0, "T", unused_, true), FlashErrorNumber::kBusRead);
}

TEST_F(RomDeviceTest, AutoExecuteStopsWhenTheChipDoesNotEnterIsp) {
  Load(romtest::MakeRomImage(2));
  // A flipped 0x20 makes the entry status 0xA0 instead of the expected 0x80.
  host_.ArmFault("Kind=writeread; Effect=flip-bits; Byte=0; Mask=0x20");
  EXPECT_EQ(device_->AutoExecute("T", 0, true, false, false, false, unused_, results_, unused_, unused_),
            FlashErrorNumber::kEnterIspFailed);
  // No section ran, so every section reports 76.
  EXPECT_EQ(results_, "76@@@76@@@76");
  // Only the entry code was written: no pulse set or page message followed.
  EXPECT_EQ(Transfers(TransferKind::kWrite).size(), 1u);
}

TEST_F(RomDeviceTest, WritingOrVerifyingWithoutParsedDataIsRefused) {
  testing::LogCapture log;
  // No ParseHexFile call came before this one, so both texts are logged and nothing reaches the
  // bus.
  EXPECT_EQ(device_->WriteFlashProgram(0, "T", unused_, true), FlashErrorNumber::kNoParsedData);
  EXPECT_TRUE(log.Has("The hexfile is not parsed correctly"));
  EXPECT_TRUE(log.Has("Write errors occured"));
  // The verify refuses with kVerifyNotPossible, a different number from the write's kNoParsedData.
  EXPECT_EQ(device_->VerifyWrittenFlashCharacter(0, "T", unused_, true),
            FlashErrorNumber::kVerifyNotPossible);
  EXPECT_EQ(host_.BenchBus().Log().Size(), 0u);
}

TEST_F(RomDeviceTest, OperationsOfTheFlashFamilyGive77WithoutBusTraffic) {
  std::int32_t first = 5;
  std::int32_t last = 6;
  // Each erase, erased-verify, manual and Test-section operation answers kNotSupportedByDevice
  // with no bus transfer at all.
  EXPECT_EQ(device_->EraseFlashProgram(0, "T", false, unused_, true),
            FlashErrorNumber::kNotSupportedByDevice);
  EXPECT_EQ(device_->EraseFlashCharacter(0, "T", false, unused_, true),
            FlashErrorNumber::kNotSupportedByDevice);
  EXPECT_EQ(device_->EraseFlashPacket26(0, "T", false, unused_, true),
            FlashErrorNumber::kNotSupportedByDevice);
  EXPECT_EQ(device_->EraseFlashTest(0, "T", false, unused_, true), FlashErrorNumber::kNotSupportedByDevice);
  EXPECT_EQ(device_->EraseFlash(0, "T", false, false, unused_, unused_),
            FlashErrorNumber::kNotSupportedByDevice);
  EXPECT_EQ(device_->EraseFlashManual(0, 0x44, 0, 1, true), FlashErrorNumber::kNotSupportedByDevice);
  EXPECT_EQ(device_->VerifyErasedFlash(0, "T", false, unused_, unused_),
            FlashErrorNumber::kNotSupportedByDevice);
  EXPECT_EQ(device_->VerifyErasedFlashProgram(0, "T", unused_), FlashErrorNumber::kNotSupportedByDevice);
  EXPECT_EQ(device_->VerifyErasedFlashCharacter(0, "T", unused_), FlashErrorNumber::kNotSupportedByDevice);
  EXPECT_EQ(device_->VerifyErasedFlashPacket26(0, "T", unused_), FlashErrorNumber::kNotSupportedByDevice);
  EXPECT_EQ(device_->VerifyErasedFlashTest(0, "T", unused_), FlashErrorNumber::kNotSupportedByDevice);
  EXPECT_EQ(device_->VerifyErasedFlashManual(0, 0xC0, 0, 1, unused_),
            FlashErrorNumber::kNotSupportedByDevice);
  EXPECT_EQ(device_->VerifyWrittenFlashManual(0, 0xC0, 0, 1, unused_),
            FlashErrorNumber::kNotSupportedByDevice);
  EXPECT_EQ(device_->VerifyWrittenFlashTest(0, "T", unused_, true), FlashErrorNumber::kNotSupportedByDevice);
  EXPECT_EQ(device_->WriteFlashTest(0, "T", unused_, true), FlashErrorNumber::kNotSupportedByDevice);
  EXPECT_EQ(device_->RemoveCrcFile(true), 0);
  // GetSectorRange answers 0 but leaves first and last as they were.
  EXPECT_EQ(device_->GetSectorRange(0, first, last), 0);
  EXPECT_EQ(first, 5);
  EXPECT_EQ(last, 6);
  EXPECT_EQ(host_.BenchBus().Log().Size(), 0u);
}

TEST_F(RomDeviceTest, ModeBytesAndDelaysComeFromTheFamilysTables) {
  std::uint8_t byte = 0;
  // The device's two-argument GetModeByte gives the same values as RomLayout's table: task 0 gives
  // 0xC3 and task 18 gives 0x81.
  EXPECT_EQ(device_->GetModeByte(0, byte), 0);
  EXPECT_EQ(byte, 0xC3);
  EXPECT_EQ(device_->GetModeByte(18, byte), 0);
  EXPECT_EQ(byte, 0x81);
  std::int16_t delay = 0;
  std::int16_t power = 0;
  EXPECT_EQ(device_->GetDelayDefault(3, delay, power), 0);
  EXPECT_EQ(delay, 101);
  EXPECT_EQ(power, -6);
}

TEST_F(RomDeviceTest, AFailedParseKeepsTheNameAndDropsTheData) {
  Load(romtest::MakeRomImage(4));
  const std::string bad = romtest::ScratchPath("bad.hex");
  ASSERT_TRUE(romtest::WriteTextFile(bad, ":10000000FF\r\n"));
  device_->SetHexFileName(bad);
  // This one-line file fails to parse: the name set just before stays, and the data parsed from
  // the earlier file is dropped.
  EXPECT_EQ(device_->ParseHexFile(), FlashErrorNumber::kHexFileParse);
  EXPECT_EQ(device_->GetHexFileName(), bad);
  EXPECT_FALSE(device_->DownloadData().IsParsed());
}

// Filled by RecordProgress: the last percent reported and how many reports came.
int g_lastPercent = -1;
int g_reports = 0;
void ORVIK_PROGRESS_CALL RecordProgress(std::int32_t percent) {
  g_lastPercent = percent;
  ++g_reports;
}

TEST_F(RomDeviceTest, ProgressCountsWritesAndVerifiedPages) {
  Load(romtest::MakeRomImage(6));
  PutChipInIsp();
  // The tracker is a single shared instance, so the callback is cleared right after the call to
  // keep it out of later tests.
  ProgressTracker::Instance().SetCallback(&RecordProgress);
  g_reports = 0;
  EXPECT_EQ(device_->WriteFlashPacket26(0, "T", unused_, true), 0);
  ProgressTracker::Instance().SetCallback(nullptr);
  // One report plus one per page written and one per page verified, for Packet26's 1024 pages.
  EXPECT_EQ(g_reports, 1 + 1024 + 1024);
  EXPECT_EQ(g_lastPercent, 99);  // verify and write announced: shares 78 and 21
}

}  // namespace
}  // namespace orvik::flash
