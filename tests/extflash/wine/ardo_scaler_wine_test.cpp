// Ardo_Ifc_Vex.dll (built with the bench's test loaders as its loader images) under Wine
// with the real vexapi32.dll, the stand-in "Ostrel32.DLL" and the simulated scaler:
// identification of every flash family, the direct channel's byte sequences, erase,
// direct and loader flash, verify and blank check, upload once per variant, and the
// failures the bench can provoke.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "hex_records.h"
#include "scaler_fixture.h"

namespace orvik::extflash::test {
namespace {

using ::testing::ElementsAre;

// The bench chip address of the simulated scaler, which ScalerBus puts at [Chip 0x4B]; the log
// shows its traffic as "75".
constexpr int kIspSlave = 0x4B;
constexpr int kLoaderSlave = 0x37;

// The test's keys are appended after Model=scaler, so they configure that scaler chip.
std::string ScalerBus(const std::string& scalerKeys) {
  return "[Bus]\nMinBitrate=1000\nMaxBitrate=1000000\nClock=wire\nLogLimit=0\n[Chip 0x4B]\nModel=scaler\n" +
         scalerKeys;
}

// A HEX file of the bytes from address 0 (0xFF bytes are left out of the records).
std::string HexText(const std::vector<std::uint8_t>& image) {
  // Cuts the image into 16-byte data records. The last record is shorter when the size is not a
  // multiple of 16.
  std::string text;
  std::uint32_t upper = 0;
  for (std::uint32_t at = 0; at < image.size(); at += 16) {
    std::vector<std::uint8_t> line(image.begin() + at,
                                   image.begin() + std::min<std::size_t>(at + 16, image.size()));
    // A line made only of 0xFF gets no record, so the file has a gap there.
    if (std::all_of(line.begin(), line.end(), [](std::uint8_t b) { return b == 0xFF; })) continue;
    // A type-4 record is written whenever the line crosses into a new 64 KiB page. For example, at
    // = 0x10020 first emits the upper word 0x0001, then a data record at 0x0020, because the
    // record's own address keeps only the low 16 bits.
    if ((at >> 16) != upper) {
      upper = at >> 16;
      text += HexRecord(4, 0, {0x00, static_cast<std::uint8_t>(upper)});
    }
    text += HexRecord(0, static_cast<std::uint16_t>(at), line);
  }
  return text + EndRecord();
}

std::vector<std::uint8_t> Pattern(std::size_t length) {
  std::vector<std::uint8_t> image(length);
  // Modulo 255 keeps every value in 0..254, so a pattern never contains 0xFF and no line of it is
  // dropped by HexText. For example, i = 0 gives 3, i = 1 gives 10 and i = 36 gives 0.
  for (std::size_t i = 0; i < length; ++i) image[i] = static_cast<std::uint8_t>((i * 7 + 3) % 255);
  return image;
}

// The progress callback is a plain function pointer with no context, so it records into this
// global. SetUp clears it for each test.
std::vector<std::int32_t> g_progress;
void ORVIK_PROGRESS_CALL RecordProgress(std::int32_t address) {
  g_progress.push_back(address);
}

class ArdoScalerTest : public ScalerFixture {
 protected:
  void SetUp() override {
    ScalerFixture::SetUp();
    g_progress.clear();
  }
  // Replaces the whole bus configuration and clears the log, so counts start from this point.
  void UseBus(const std::string& scalerKeys) {
    ASSERT_TRUE(bench_.LoadConfig(ScalerBus(scalerKeys))) << bench_.LastError();
    bench_.ResetLog();
  }
  // Reads an image through a HEX file; the highest address becomes its last byte.
  void LoadImage(const std::vector<std::uint8_t>& image) {
    image_ = image;
    WriteProgramFile("image.hex", HexText(image));
    std::int32_t count = 0;
    // highest goes in as the image's last address and must come back the same.
    std::uint32_t highest = static_cast<std::uint32_t>(image.size() - 1);
    ASSERT_EQ(ardo_->ReadHexFile((ProgramFolder() + "image.hex").c_str(), &count, &highest), 0);
    ASSERT_EQ(highest, image.size() - 1);
  }
  std::vector<std::uint8_t> Flash(std::size_t length) {
    // Reads the bench's flash memory directly, without going through the library.
    return bench_.ReadMemory(kIspSlave, "flash", 0, length);
  }
  void ExpectFlashIsTheImage() {
    EXPECT_TRUE(Flash(image_.size()) == image_) << "flash differs from the image";
  }
  // Init must give 0, meaning the scaler answered and its flash was identified. With the default
  // 0x96 no detection traffic comes first. The variant is set to 'c', and progress goes to
  // g_progress.
  void ReadyForRun(std::uint16_t ddc = 0x96) {
    ASSERT_EQ(Init(ddc), 0);
    ASSERT_EQ(ardo_->SetDevice('c'), 0);
    ardo_->SetProgressCallback(RecordProgress);
  }
  int CountLines(const std::string& prefix) {
    const std::vector<std::string> lines = LogLines();
    // rfind(prefix, 0) == 0 is a starts-with test.
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
  }

  std::vector<std::uint8_t> image_;
};

// --- Identification -----------------------------------------------------------------

struct FamilyCase {
  const char* family;
  const char* firstUnlock;  // the erase's first unlock write shows the addressing type found
};

class FamilyTest : public ArdoScalerTest, public ::testing::WithParamInterface<FamilyCase> {};

TEST_P(FamilyTest, IdentifiedWithItsAddressingTypeAndErased) {
  UseBus(std::string("Flash=") + GetParam().family + "\nChipEraseUs=2000\n");
  // Puts two bytes other than 0xFF in the flash, so the later 0xFF check shows that the erase
  // cleared them.
  bench_.WriteMemory(kIspSlave, "flash", 0x100, {0x12, 0x34});
  ASSERT_EQ(Init(0x96), 0);
  bench_.ResetLog();
  EXPECT_EQ(ardo_->EraseEeprom(), 0);
  const std::vector<std::string> lines = LogLines();
  ASSERT_GT(lines.size(), 7u);
  // Index 6 is the first write after the six set-up writes, as the one-byte sequence below shows.
  // The last line must be the closing AF write.
  EXPECT_EQ(lines[6], std::string("W 75 w=") + GetParam().firstUnlock + " r= ok");
  EXPECT_EQ(lines.back(), "W 75 w=AF r= ok");
  EXPECT_EQ(Flash(0x200), std::vector<std::uint8_t>(0x200, 0xFF));
}

INSTANTIATE_TEST_SUITE_P(
    Families, FamilyTest,
    ::testing::Values(FamilyCase{"AT49BV002AN", "A3AA5505"}, FamilyCase{"AT49BV002ANT", "A3AA5505"},
                      FamilyCase{"AT49LV002N", "A3AA5555"}, FamilyCase{"AT49LV002NT", "A3AA5555"},
                      FamilyCase{"AT49-C1", "A3AA5505"}, FamilyCase{"AT49-C3", "A3AA5505"},
                      FamilyCase{"AT49BV512", "A3AA5555"}, FamilyCase{"SST39VF010", "A3AA5555"},
                      FamilyCase{"SST39VF020", "A3AA5555"}, FamilyCase{"AM29LV010B", "A3AA5505"},
                      FamilyCase{"MX29LV040C", "A3AA5505"}, FamilyCase{"M29W040B", "A3AA5505"},
                      FamilyCase{"AM29LV200BT", "A3AAAA0A"}, FamilyCase{"S29AL008D", "A3AAAA0A"}),
    [](const ::testing::TestParamInfo<FamilyCase>& info) {
      std::string name = info.param.family;
      // Test names in gtest may hold only letters, digits and underscores.
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

TEST_F(ArdoScalerTest, AnUnknownChipGives104) {
  UseBus("WrongId=0x37\n");
  // The chip reports a different identifier, so identification fails.
  EXPECT_EQ(Init(0x96), 104);
}

TEST_F(ArdoScalerTest, DetectionFindsScalerAndVariant) {
  // The chip at 0x4A is reached as DDC ID 0x94. The detection read at 58 answers 56, so Init
  // chooses variant 'm' and sends the ISP key at 74 without a second pass.
  ASSERT_TRUE(
      bench_.LoadConfig("[Bus]\nMinBitrate=1000\nMaxBitrate=1000000\n[Chip 0x4A]\nModel=scaler\nVariant=m\n"))
      << bench_.LastError();
  bench_.ResetLog();
  EXPECT_EQ(Init(0), 0);
  EXPECT_EQ(ardo_->GetQuDDCDeviceID(), 0x94);
  EXPECT_EQ(ardo_->GetDevice(), 'm');
  const std::vector<std::string> lines = LogLines();
  EXPECT_EQ(lines.at(0), "WR 59 w= r= nack-address");
  EXPECT_EQ(lines.at(1), "WR 58 w=00 r=56 ok");
  EXPECT_EQ(lines.at(2), "W 74 w=05515A4953 r= ok");
  EXPECT_EQ(lines.at(3), "W 74 w=15 r= ok");
}

TEST_F(ArdoScalerTest, SecondPassFindsAScalerWithoutDetectionDevice) {
  UseBus("DetectAddress=none\n");
  EXPECT_EQ(Init(0), 0);
  EXPECT_EQ(ardo_->GetQuDDCDeviceID(), 0x96);
  EXPECT_EQ(LogLines().at(4), "W 75 w=FFBB r= ok");
  EXPECT_EQ(LogLines().at(5), "WR 75 w=FF r=BB ok");
}

// After Exit, Init(0) makes no traffic. The erase still uses the AM29LV200BT unlock form, so the
// identified type outlives Exit.
TEST_F(ArdoScalerTest, ASecondInitMakesNoTrafficAndKeepsTheType) {
  UseBus("Flash=AM29LV200BT\nChipEraseUs=2000\n");
  ASSERT_EQ(Init(0x96), 0);
  ASSERT_EQ(ardo_->Exit(), 0);
  bench_.ResetLog();
  EXPECT_EQ(Init(0), 0);
  EXPECT_TRUE(LogLines().empty());
  EXPECT_EQ(ardo_->EraseEeprom(), 0);
  EXPECT_EQ(LogLines().at(6), "W 75 w=A3AAAA0A r= ok");
}

// --- Direct channel ------------------------------------------------------------------

TEST_F(ArdoScalerTest, OneByteImageByteSequence) {
  UseBus("");
  ReadyForRun();
  LoadImage({0x5A});
  bench_.ResetLog();
  EXPECT_EQ(ardo_->FlashDirect(), 0);
  // After four set-up writes, each of the four program-sequence writes is followed by A201
  // (strobe) and A203 (idle). A202 and A3 then lead to the read-back of 5A, and AF ends the run.
  EXPECT_THAT(
      LogLines(),
      ElementsAre("W 75 w=05515A4953 r= ok", "W 75 w=15 r= ok", "W 75 w=A1 r= ok",
                  "W 75 w=A20300000000 r= ok", "W 75 w=A201 r= ok", "W 75 w=A203 r= ok",
                  "W 75 w=A3AA5555 r= ok", "W 75 w=A201 r= ok", "W 75 w=A203 r= ok", "W 75 w=A355AA2A r= ok",
                  "W 75 w=A201 r= ok", "W 75 w=A203 r= ok", "W 75 w=A3A05555 r= ok", "W 75 w=A201 r= ok",
                  "W 75 w=A203 r= ok", "W 75 w=A35A0000 r= ok", "W 75 w=A201 r= ok", "W 75 w=A203 r= ok",
                  "W 75 w=A202 r= ok", "W 75 w=A3 r= ok", "R 75 w= r=5A ok", "W 75 w=AF r= ok"));
  // One byte gives one progress report, at address 0.
  EXPECT_THAT(g_progress, ElementsAre(0));
  bench_.ResetLog();
  EXPECT_EQ(ardo_->VerifyDirect(), 0);
  // Verify shares the first six writes and then only reads the byte back.
  EXPECT_THAT(LogLines(),
              ElementsAre("W 75 w=05515A4953 r= ok", "W 75 w=15 r= ok", "W 75 w=A1 r= ok",
                          "W 75 w=A20300000000 r= ok", "W 75 w=A201 r= ok", "W 75 w=A203 r= ok",
                          "W 75 w=A202 r= ok", "W 75 w=A3 r= ok", "R 75 w= r=5A ok", "W 75 w=AF r= ok"));
}

// The one image byte's own writes are transfers 16 (data and address), 17 (strobe) and 18
// (idle) of the run above.  A failed data or strobe write fails the byte even when the flash
// reads back right (it holds the value already); after a failed idle write the read-back
// judges the byte, and the register cache is gone (the read sends the whole address).
TEST_F(ArdoScalerTest, OnlyAFailedIdleWriteLeavesTheByteToItsReadBack) {
  UseBus("");
  ReadyForRun();
  LoadImage({0x5A});
  const struct {
    int transfer;
    std::uint8_t flashBefore;
    int result;
  } cases[] = {{16, 0x5A, 110}, {17, 0x5A, 110}, {18, 0xFF, 0}};
  for (const auto& c : cases) {
    // Puts the scaler back before each case, so earlier cases leave no state behind.
    bench_.SetChipState(kIspSlave, "reset", 1);
    bench_.WriteMemory(kIspSlave, "flash", 0, {c.flashBefore});
    bench_.ClearFaults();
    bench_.ResetLog();
    const std::uint32_t fault =
        bench_.ArmFault("Trigger=transfer;Transfer=" + std::to_string(c.transfer) + ";Effect=nack-address");
    EXPECT_EQ(ardo_->FlashDirect(), c.result) << c.transfer;
    // Each armed fault must have fired exactly once, or the case would test nothing.
    EXPECT_EQ(bench_.FaultHits(fault), 1u) << c.transfer;
    EXPECT_EQ(Flash(1), std::vector<std::uint8_t>{0x5A}) << c.transfer;
    const std::vector<std::string> lines = LogLines();
    ASSERT_GT(lines.size(), 19u);
    EXPECT_EQ(lines[18], "W 75 w=A202 r= ok") << c.transfer;  // transfers 19 and 20
    EXPECT_EQ(lines[19], "W 75 w=A4000000 r= ok") << c.transfer;
  }
  bench_.ClearFaults();
}

TEST_F(ArdoScalerTest, DirectRunProgramsAndVerifiesTheImage) {
  UseBus("Flash=MX29LV040C\nChipEraseUs=2000\n");
  ReadyForRun();
  // The 0x80 bytes of 0xFF at 0x100..0x17F get no HEX records.
  std::vector<std::uint8_t> image = Pattern(0x310);
  std::fill(image.begin() + 0x100, image.begin() + 0x180, 0xFF);
  LoadImage(image);
  // Zeros across the whole area mean the flash can match the image only if the erase really
  // cleared it.
  bench_.WriteMemory(kIspSlave, "flash", 0, std::vector<std::uint8_t>(0x2000, 0x00));
  EXPECT_EQ(ardo_->EraseEeprom(), 0);
  EXPECT_EQ(ardo_->FlashDirect(), 0);
  ExpectFlashIsTheImage();
  // One report per byte, so the 0xFF gap is reported too. The last report is 0x30F.
  ASSERT_EQ(g_progress.size(), image.size());
  EXPECT_EQ(g_progress.back(), 0x30F);
  g_progress.clear();
  EXPECT_EQ(ardo_->VerifyDirect(), 0);
  EXPECT_EQ(g_progress.size(), image.size());
}

TEST_F(ArdoScalerTest, EraseThatNeverEndsGives106AfterExactly65535Reads) {
  UseBus("EraseNeverEnds=1\n");
  ASSERT_EQ(Init(0x96), 0);
  bench_.ResetLog();
  EXPECT_EQ(ardo_->EraseEeprom(), 106);
  // The erase polls with reads; after exactly 65535 of them it gives up. The closing AF write
  // leaves the chip out of ISP mode (isp=0).
  EXPECT_EQ(CountLines("R 75"), 65535);
  EXPECT_EQ(LogLines().back(), "W 75 w=AF r= ok");
  EXPECT_NE(bench_.ChipInfo(kIspSlave).find("isp=0"), std::string::npos);
}

TEST_F(ArdoScalerTest, DirectFlashStopsAtTheFirstFailedByte) {
  // Bit 0 of flash address 0x41 is stuck at 0.
  UseBus("Stuck=flash:0x41:0x01:0\n");
  ReadyForRun();
  LoadImage(Pattern(0x80));
  // Pattern byte 0x41 = (65 * 7 + 3) % 255 = 203, which is odd, so it needs the stuck bit set.
  ASSERT_EQ(image_[0x41] & 1, 1);
  EXPECT_EQ(ardo_->EraseEeprom(), 0);
  EXPECT_EQ(ardo_->FlashDirect(), 110);
  // The flash run reports the failing address 0x41 before stopping, 0x42 reports in all. Verify's
  // last report is 0x40, the last byte that passed.
  EXPECT_EQ(g_progress.back(), 0x41);
  EXPECT_EQ(g_progress.size(), 0x42u);
  EXPECT_EQ(LogLines().back(), "W 75 w=AF r= ok");
  g_progress.clear();
  EXPECT_EQ(ardo_->VerifyDirect(), 111);
  EXPECT_EQ(g_progress.back(), 0x40);
}

TEST_F(ArdoScalerTest, DirectFunctionsWithoutIspModeGive102) {
  UseBus("");
  ReadyForRun();
  LoadImage({1, 2, 3});
  // Count=0 is used so that every write to the ISP slave is refused. All four functions then give
  // 102, the loader flash included.
  bench_.ArmFault("Trigger=always;Address=75;Kind=write;Effect=nack-address;Count=0");
  EXPECT_EQ(ardo_->EraseEeprom(), 102);
  EXPECT_EQ(ardo_->FlashDirect(), 102);
  EXPECT_EQ(ardo_->VerifyDirect(), 102);
  EXPECT_EQ(ardo_->FlashLoader(), 102);
}

// --- Loader channel --------------------------------------------------------------------

std::vector<std::string> BlockMessages(const std::vector<std::string>& lines) {
  std::vector<std::string> blocks;
  // Picks writes to the loader address (55) whose second byte is 66. Chars 7..8 of "W 55 w=..."
  // are the first byte and chars 9..10 the second; the size check leaves room for both.
  for (const std::string& l : lines)
    if (l.rfind("W 55 w=", 0) == 0 && l.size() > 11 && l.substr(9, 2) == "66") blocks.push_back(l);
  return blocks;
}

TEST_F(ArdoScalerTest, LoaderRunCutsBlocksAndProgramsTheImage) {
  UseBus("");
  ReadyForRun();
  std::vector<std::uint8_t> image = Pattern(600);
  std::fill(image.begin() + 100, image.begin() + 109, 0xFF);  // nine: sent inside the block
  std::fill(image.begin() + 300, image.begin() + 310, 0xFF);  // ten: not sent
  LoadImage(image);
  ASSERT_EQ(ardo_->EraseEeprom(), 0);
  bench_.ResetLog();
  EXPECT_EQ(ardo_->FlashLoader(), 0);
  ExpectFlashIsTheImage();
  const std::vector<std::string> blocks = BlockMessages(LogLines());
  ASSERT_EQ(blocks.size(),
            5u);  // 0..243, 244..299, 301..544 (from the run's last byte), 545..599, end of data
  // The last three header bytes match each block's start from the comment above: 0x0000F4 = 244,
  // 0x00012D = 301, 0x000221 = 545. The first byte is the block's data count plus 4, for example
  // 244 + 4 = 0xF8 and 56 + 4 = 0x3C.
  EXPECT_EQ(blocks[0].substr(7, 10), "F866000000");
  EXPECT_EQ(blocks[1].substr(7, 10), "3C660000F4");
  EXPECT_EQ(blocks[2].substr(7, 10), "F86600012D");
  EXPECT_EQ(blocks[3].substr(7, 10), "3B66000221");
  EXPECT_EQ(blocks[4], "W 55 w=046600022100 r= ok");
  // Each block is reported once, by the address after it.
  EXPECT_THAT(g_progress, ElementsAre(244, 300, 545, 600));
  // The loader is uploaded once for the whole run.
  EXPECT_EQ(CountLines("W 75 w=35"), 1);
  g_progress.clear();
  EXPECT_EQ(ardo_->VerifyLoader(), 0);
  EXPECT_EQ(g_progress.front(), 31);
  EXPECT_EQ(g_progress.back(), 600);
}

TEST_F(ArdoScalerTest, UploadOncePerVariantAndAgainAfterAChange) {
  UseBus("");
  ReadyForRun();
  LoadImage(Pattern(40));
  ASSERT_EQ(ardo_->EraseEeprom(), 0);
  ASSERT_EQ(ardo_->FlashLoader(), 0);
  bench_.ResetLog();
  // The loader is already up for this variant, so verify makes neither upload write.
  EXPECT_EQ(ardo_->VerifyLoader(), 0);
  EXPECT_EQ(CountLines("W 75 w=35"), 0);
  EXPECT_EQ(CountLines("W 75 w=20"), 0);
  EXPECT_EQ(LogLines().at(2), "W 75 w=F5 r= ok");
  // Setting the same variant again does not force a new upload; switching to 'm' does, and the
  // chip then counts two uploads.
  EXPECT_EQ(ardo_->SetDevice('c'), 0);
  EXPECT_EQ(ardo_->VerifyLoader(), 0);
  EXPECT_EQ(CountLines("W 75 w=35"), 0);
  EXPECT_EQ(ardo_->SetDevice('m'), 0);
  EXPECT_EQ(ardo_->VerifyLoader(), 0);
  EXPECT_EQ(CountLines("W 75 w=35"), 1);
  EXPECT_NE(bench_.ChipInfo(kIspSlave).find(" uploads=2 "), std::string::npos) << bench_.ChipInfo(kIspSlave);
}

TEST_F(ArdoScalerTest, LoaderRunOnTheCoreRunningTheUploadedLoader) {
  UseBus("Loader=2\n");
  ReadyForRun();
  LoadImage(Pattern(700));
  ASSERT_EQ(ardo_->EraseEeprom(), 0);
  // Right after the erase the blank check passes. After FlashLoader it finds data and gives 111.
  EXPECT_EQ(ardo_->VerifyEraseLoader(1), 0);
  EXPECT_EQ(ardo_->FlashLoader(), 0);
  ExpectFlashIsTheImage();
  EXPECT_EQ(ardo_->VerifyLoader(), 0);
  EXPECT_EQ(ardo_->VerifyEraseLoader(1), 111);
}

TEST_F(ArdoScalerTest, BlankCheckReadsWholeBlocksAndSelectsTheIspSlaveAgain) {
  UseBus("");
  ReadyForRun();
  EXPECT_EQ(ardo_->VerifyEraseLoader(1), 0);
  // 37 block reads of 28 bytes each, reported one by one, so the last report is 37 * 28 = 1036.
  ASSERT_EQ(g_progress.size(), 37u * 28u);
  EXPECT_EQ(g_progress.back(), 1036);
  EXPECT_EQ(CountLines("W 55 w=0572"), 37);
  // The ISP slave is selected again: the direct channel works without another selection.
  LoadImage({0x11});
  // Succeeds without a new ISP selection, which shows the blank check selected the ISP slave
  // again.
  EXPECT_EQ(ardo_->FlashDirect(), 0);
  g_progress.clear();
  EXPECT_EQ(ardo_->VerifyEraseLoader(1), 111);
  // The byte written at address 0 fails the first block, so the reports stop at 28.
  EXPECT_EQ(g_progress.back(), 28);
}

TEST_F(ArdoScalerTest, TenRefusedSendsGive111NineAreAccepted) {
  UseBus("");
  ReadyForRun();
  LoadImage(Pattern(20));
  ASSERT_EQ(ardo_->EraseEeprom(), 0);
  ASSERT_EQ(ardo_->VerifyEraseLoader(0), 0);  // the loader is up: only its replies are read below
  // The acknowledge byte of the block's replies arrives as 0.
  bench_.ArmFault("Trigger=always;Address=55;Kind=read;Effect=flip-bits;Byte=2;Mask=0x01;Skip=2;Count=9");
  EXPECT_EQ(ardo_->FlashLoader(), 0);
  // Nine refusals and one acceptance make ten sends of the block.
  EXPECT_EQ(CountLines("W 55 w=1866"), 10);
  ExpectFlashIsTheImage();
  bench_.ClearFaults();
  bench_.ResetLog();
  // Ten refusals exhaust the sends, and the run gives 111.
  bench_.ArmFault("Trigger=always;Address=55;Kind=read;Effect=flip-bits;Byte=2;Mask=0x01;Skip=2;Count=10");
  EXPECT_EQ(ardo_->FlashLoader(), 111);
  EXPECT_EQ(CountLines("W 55 w=1866"), 10);
}

TEST_F(ArdoScalerTest, TheLoadersErrorFlagGives110EvenForTheLastBlock) {
  UseBus("Stuck=flash:0x10:0x01:0\n");
  ReadyForRun();
  LoadImage(Pattern(20));  // one block: its outcome comes with the end-of-data reply
  // Pattern byte 0x10 = (16 * 7 + 3) % 255 = 115, which is odd.
  ASSERT_EQ(image_[0x10] & 1, 1);
  ASSERT_EQ(ardo_->EraseEeprom(), 0);
  EXPECT_EQ(ardo_->FlashLoader(), 110);
  EXPECT_EQ(ardo_->VerifyLoader(), 111);
}

TEST_F(ArdoScalerTest, ASilentLoaderGives107AndAPresentOneIsUploadedOnceMore) {
  UseBus("");
  ReadyForRun();
  LoadImage(Pattern(20));
  const std::uint32_t silent =
      bench_.ArmFault("Trigger=always;Address=55;Kind=read;Effect=nack-address;Count=0");
  EXPECT_EQ(ardo_->FlashLoader(), 107);
  // The library gives up after 4095 alive reads.
  EXPECT_EQ(bench_.FaultHits(silent), 4095u);
  bench_.ClearFaults();
  bench_.ResetLog();
  // Present now: started only, silent for its 4095 alive reads, then uploaded once more.
  bench_.ArmFault("Trigger=always;Address=55;Kind=read;Effect=nack-address;Count=4095");
  EXPECT_EQ(ardo_->FlashLoader(), 0);
  EXPECT_EQ(CountLines("W 75 w=35"), 1);
  EXPECT_EQ(CountLines("W 75 w=05"), 1);
  ExpectFlashIsTheImage();
}

TEST_F(ArdoScalerTest, AReplyThatNeverComesGives109) {
  UseBus("");
  ReadyForRun();
  LoadImage(Pattern(20));
  // Skip=1 lets the first read through and refuses every read after it. The run gives up after
  // 4096 more.
  bench_.ArmFault("Trigger=always;Address=55;Kind=read;Effect=nack-address;Skip=1;Count=0");
  EXPECT_EQ(ardo_->FlashLoader(), 109);
  EXPECT_EQ(CountLines("R 55"), 1 + 4096);
}

TEST_F(ArdoScalerTest, AMessageThatCannotBeWrittenGives109) {
  UseBus("");
  ReadyForRun();
  LoadImage(Pattern(20));
  bench_.ArmFault("Trigger=always;Address=55;Kind=write;Effect=nack-address;Count=0");
  EXPECT_EQ(ardo_->FlashLoader(), 109);
  // 256 refused writes end the loader flash. The blank check then gives up after 240 more.
  EXPECT_EQ(CountLines("W 55"), 256);
  EXPECT_EQ(ardo_->VerifyEraseLoader(1), 109);
  EXPECT_EQ(CountLines("W 55"), 256 + 240);
}

// --- Fault sweep -----------------------------------------------------------------------
// One fault at each transfer of a clean run in turn: the address not acknowledged, or the
// first byte read arriving corrupted.  Every run ends; a run that reports success has
// programmed the image (transfers that the library repeats may fail once without harm).

struct SweepRun {
  std::string rule;
  // Numbered from 1 in the order of the clean run's log lines.
  std::size_t transfer;  // its number
  std::string written;   // the bytes the clean run wrote in it (hex)
  int result;
};

// Counts runs that succeeded, or with false, runs that failed.
int CountRuns(const std::vector<SweepRun>& runs, bool succeeded) {
  return static_cast<int>(std::count_if(runs.begin(), runs.end(),
                                        [&](const SweepRun& r) { return (r.result == 0) == succeeded; }));
}

class FaultSweepTest : public ArdoScalerTest {
 protected:
  // Runs `run` once per fault and transfer; `prepare` puts the scaler back as before.
  std::vector<SweepRun> Sweep(const std::function<void()>& prepare, const std::function<int()>& run) {
    // The clean run's log fixes the transfer numbers that the sweep arms faults at.
    prepare();
    bench_.ResetLog();
    EXPECT_EQ(run(), 0) << "clean run";
    const std::vector<std::string> clean = LogLines();
    std::vector<SweepRun> runs;
    // The flip-bits rule acts on reads only. Runs where a rule never fires are dropped at the hit
    // check below.
    for (const char* effect : {"Effect=nack-address", "Kind=read;Effect=flip-bits;Byte=0;Mask=0x81"}) {
      for (std::size_t n = 1; n <= clean.size(); ++n) {
        prepare();
        bench_.ClearFaults();
        bench_.ResetLog();
        const std::string rule = "Trigger=transfer;Transfer=" + std::to_string(n) + ";" + effect;
        const std::uint32_t fault = bench_.ArmFault(rule);
        const int result = run();
        if (bench_.FaultHits(fault) == 0) continue;
        const std::string& line = clean[n - 1];  // "W 75 w=A203 r= ok"
        const std::size_t from = line.find("w=") + 2;
        // For "W 75 w=A203 r= ok", from is 7 and the next space is at 11, so written is "A203".
        runs.push_back({rule, n, line.substr(from, line.find(' ', from) - from), result});
        if (result == 0)
          EXPECT_TRUE(Flash(image_.size()) == image_) << rule << ": success reported, flash differs";
      }
    }
    bench_.ClearFaults();
    return runs;
  }
};

// Each byte's writes after the flash access began: a refused data or strobe write fails
// the run, a refused idle write (the one after the strobe) leaves the byte to its read-back.
TEST_F(FaultSweepTest, DirectRun) {
  UseBus("");
  ReadyForRun();
  LoadImage({0x5A, 0xFF, 0x00, 0xA5});
  const std::vector<SweepRun> runs = Sweep(
      [&] {
        bench_.SetChipState(kIspSlave, "reset", 1);
        bench_.WriteMemory(kIspSlave, "flash", 0, std::vector<std::uint8_t>(16, 0xFF));
      },
      [&] { return ardo_->FlashDirect(); });
  constexpr std::size_t kFirstByteTransfer = 7;  // after entering ISP mode and beginning flash access
  int data = 0, strobes = 0, idles = 0;
  for (const SweepRun& r : runs) {
    if (r.rule.find("nack-address") == std::string::npos || r.transfer < kFirstByteTransfer) continue;
    // A3 followed by bytes is a data write, while a bare A3 is the read command. A203 followed by
    // an address also counts as a data write.
    const bool isData = (r.written.rfind("A3", 0) == 0 && r.written.size() > 2) ||
                        (r.written.rfind("A203", 0) == 0 && r.written.size() > 4);
    // A bare A203 is the idle write after the strobe.
    if (r.written == "A203") {
      ++idles;
      EXPECT_EQ(r.result, 0) << r.rule;
    } else if (r.written == "A201" || isData) {
      ++(isData ? data : strobes);
      EXPECT_EQ(r.result, 110) << r.rule << ": " << r.written;
    }
  }
  EXPECT_EQ(data, 16);  // four JEDEC writes for each of the four bytes
  EXPECT_EQ(strobes, 16);
  EXPECT_EQ(idles, 16);
}

TEST_F(FaultSweepTest, LoaderRun) {
  UseBus("");
  ReadyForRun();
  LoadImage(Pattern(30));
  const std::vector<SweepRun> runs = Sweep(
      [&] {
        bench_.SetChipState(kIspSlave, "reset", 1);
        bench_.WriteMemory(kIspSlave, "flash", 0, std::vector<std::uint8_t>(64, 0xFF));
      },
      [&] { return ardo_->FlashLoader(); });
  // Only requires that some faults fail the run and some are survived. Sweep itself checks the
  // flash of each success.
  EXPECT_GT(CountRuns(runs, false), 0);
  EXPECT_GT(CountRuns(runs, true), 0);
}

TEST_F(FaultSweepTest, LoaderVerifyNeverPassesACorruptedByte) {
  UseBus("");
  ReadyForRun();
  LoadImage(Pattern(30));
  ASSERT_EQ(ardo_->FlashLoader(), 0);
  // Reply byte n carries flash address n - 1. Skip=1 passes the first read, and Mask=0x10 flips
  // one bit of that byte.
  for (int byte : {1, 6, 16, 30}) {  // reply bytes of flash addresses 0, 5, 15, 29
    bench_.ClearFaults();
    bench_.ArmFault("Trigger=always;Address=55;Kind=read;Effect=flip-bits;Count=1;Mask=0x10;Byte=" +
                    std::to_string(byte) + ";Skip=1");
    EXPECT_EQ(ardo_->VerifyLoader(), 111) << byte;
  }
  bench_.ClearFaults();
}

}  // namespace
}  // namespace orvik::extflash::test
