// The scaler's ISP slave and detection device as the bus sees them.
#include <gtest/gtest.h>

#include "scaler_bench.h"

namespace orvik::bench::test {
namespace {

// The smallest scaler section; tests append further keys to it.
const char* const kScaler = "[Chip 0x4B]\nModel=scaler\n";

// 0x05 followed by four bytes loads a key, and each byte is acknowledged even when wrong. Only the
// following 0x15 shows the mismatch, with a data NACK. EnterIsp sends the configured key, and a
// later 0xAF leaves ISP mode.
TEST(ScalerIsp, EntersIspOnlyWithTheKey) {
  ScalerBench b(kScaler);
  EXPECT_TRUE(b.Write(kIsp, {0x05, 0x51, 0x5A, 0x49, 0x00}).Ok()) << "key bytes are acknowledged";
  const TransferResult r = b.Write(kIsp, {0x15});
  EXPECT_EQ(r.outcome, Outcome::kNackData) << "0x15 after a wrong key";
  EXPECT_FALSE(b.ScalerAt().InIsp());
  EXPECT_TRUE(b.EnterIsp());
  EXPECT_TRUE(b.ScalerAt().InIsp());
  EXPECT_TRUE(b.Write(kIsp, {0xAF}).Ok());
  EXPECT_FALSE(b.ScalerAt().InIsp());
}

// With IspKey set, the same 0x05 sequence carrying those four bytes lets 0x15 succeed.
TEST(ScalerIsp, KeyComesFromTheConfiguration) {
  ScalerBench b(std::string(kScaler) + "IspKey=1 2 3 0xFE\n");
  EXPECT_TRUE(b.Write(kIsp, {0x05, 1, 2, 3, 0xFE}).Ok());
  EXPECT_TRUE(b.Write(kIsp, {0x15}).Ok());
  EXPECT_TRUE(b.ScalerAt().InIsp());
}

// Outside ISP every listed first byte is refused at the data phase. Inside ISP the order and
// length rules still refuse the three cases below.
TEST(ScalerIsp, FlashCommandsAndRegistersNeedIspMode) {
  ScalerBench b(kScaler);
  for (uint8_t first : {0xA1, 0xA2, 0xA3, 0xA4, 0x20, 0x35, 0xF5, 0x42}) {
    EXPECT_EQ(b.Write(kIsp, {first}).outcome, Outcome::kNackData) << int(first);
  }
  ASSERT_TRUE(b.EnterIsp());
  EXPECT_EQ(b.Write(kIsp, {0x35, 1}).outcome, Outcome::kNackData) << "upload data before 0x20";
  EXPECT_EQ(b.Write(kIsp, {0xA1, 0}).outcome, Outcome::kNackData) << "commands take no bytes";
  EXPECT_EQ(b.Write(kIsp, {0xA6, 0, 0}).outcome, Outcome::kNackData) << "nothing after 0xA6";
}

// The 0xFF scratch register works without ISP: a written byte is read back through a
// repeated-start read.
TEST(ScalerIsp, ScratchRegisterAnswersOutsideIsp) {
  ScalerBench b(kScaler);
  EXPECT_TRUE(b.Write(kIsp, {0xFF, 0xBB}).Ok());
  const TransferResult r = b.WriteRead(kIsp, {0xFF}, 1);
  ASSERT_TRUE(r.Ok());
  EXPECT_EQ(r.read, std::vector<uint8_t>{0xBB});
}

// A write to 0xA2 with more bytes fills 0xA2 through 0xA6 in order, and each register is read
// back. The 0xA1 sent first begins flash access, which strobes need.
TEST(ScalerIsp, RegisterWritesContinueIntoTheFollowingRegisters) {
  ScalerBench b(kScaler);
  ASSERT_TRUE(b.EnterIsp());
  ASSERT_TRUE(b.Write(kIsp, {0xA1}).Ok());
  ASSERT_TRUE(b.Write(kIsp, {0xA2, 0x03, 0x99, 0x45, 0x23, 0x01}).Ok());
  for (auto [reg, value] : std::vector<std::pair<uint8_t, uint8_t>>{
           {0xA2, 0x03}, {0xA3, 0x99}, {0xA4, 0x45}, {0xA5, 0x23}, {0xA6, 0x01}}) {
    EXPECT_EQ(b.WriteRead(kIsp, {reg}, 1).read, std::vector<uint8_t>{value}) << int(reg);
  }
  // A strobe writes the data register's byte at the address registers' address.
  b.Write(kIsp, {0xA2, 0x01});
  // The strobe is counted in the scaler's information, but the flash counts no program.
  EXPECT_EQ(b.ScalerAt().Flash().Info().find("programs=0") != std::string::npos, true)
      << "a lone 0x99 is no command: nothing is programmed";
  EXPECT_NE(b.ScalerAt().Info().find("strobes=1"), std::string::npos);
}

// Without a preceding 0xA1, a strobe to 0xA2 is refused.
TEST(ScalerIsp, WriteStrobeNeedsBeginFlashAccess) {
  ScalerBench b(kScaler);
  ASSERT_TRUE(b.EnterIsp());
  EXPECT_EQ(b.Write(kIsp, {0xA2, 0x01}).outcome, Outcome::kNackData);
}

// Upload places the bytes at code address 0. The fifth byte, past the upload, reads 0x00.
TEST(ScalerIsp, UploadFillsTheCodeMemoryFromZero) {
  ScalerBench b(kScaler);
  ASSERT_TRUE(b.Upload({0x02, 0x00, 0x10, 0x75}));
  std::vector<uint8_t> code(5);
  b.bus.Chip(kIsp)->ReadMemory("code", 0, code.data(), code.size());
  EXPECT_EQ(code, (std::vector<uint8_t>{0x02, 0x00, 0x10, 0x75, 0x00}));
  EXPECT_NE(b.ScalerAt().Info().find("uploads=1 upload-bytes=4"), std::string::npos) << b.ScalerAt().Info();
}

// The loader slave address is NACKed until an uploaded program has been started. Afterwards it
// answers 'l' to a one-byte read.
TEST(ScalerIsp, LoaderSlaveAnswersOnlyAfterTheStart) {
  ScalerBench b(kScaler);
  EXPECT_EQ(b.Read(kLoaderSlaveAddress, 1).outcome, Outcome::kNackAddress);
  ASSERT_TRUE(b.Upload({0x80, 0xFE}));
  const TransferResult r = b.Read(kLoaderSlaveAddress, 1);
  ASSERT_TRUE(r.Ok());
  EXPECT_EQ(r.read, std::vector<uint8_t>{'l'});
  // Begin flash access holds the core: the loader slave is gone.
  ASSERT_TRUE(b.EnterIsp());
  b.Write(kIsp, {0xA1});
  EXPECT_EQ(b.Read(kLoaderSlaveAddress, 1).outcome, Outcome::kNackAddress);
}

// One configuration suffix and what the detection range should then show.
struct DetectCase {
  const char* extra;
  uint8_t address;  // 7-bit, 0 = none expected
  uint8_t byte;
};

class Detection : public ::testing::TestWithParam<DetectCase> {};

// Every address from kFirstDetectAddress to kLastDetectAddress is probed. Only the expected one
// acknowledges: its register 0 gives the detect byte and register 1 gives 0. The case with address
// 0 expects a NACK at every probed address.
TEST_P(Detection, AnswersRegisterZeroWithItsByte) {
  ScalerBench b(std::string(kScaler) + GetParam().extra);
  for (uint8_t a = kFirstDetectAddress; a <= kLastDetectAddress; ++a) {
    const TransferResult r = b.WriteRead(a, {0x00}, 1);
    if (a == GetParam().address) {
      ASSERT_TRUE(r.Ok());
      EXPECT_EQ(r.read, std::vector<uint8_t>{GetParam().byte});
      EXPECT_EQ(b.WriteRead(a, {0x01}, 1).read, std::vector<uint8_t>{0x00});
    } else {
      EXPECT_EQ(r.outcome, Outcome::kNackAddress) << int(a);
    }
  }
}

// The default variant answers at 0x3B with 'C' and variant m with 'V'. Explicit keys move the
// device and set its byte, and none removes it.
INSTANTIATE_TEST_SUITE_P(Scaler, Detection,
                         ::testing::Values(DetectCase{"", 0x3B, 'C'}, DetectCase{"Variant=m\n", 0x3B, 'V'},
                                           DetectCase{"DetectAddress=0x39\nDetectByte=0\n", 0x39, 0},
                                           DetectCase{"DetectAddress=none\n", 0, 0}));

}  // namespace
}  // namespace orvik::bench::test

namespace orvik::bench::test {
namespace {

// Writing the "reset" state leaves ISP and loses the uploaded code. Starting the core with 0xF5
// then brings no loader slave until the program is uploaded again.
TEST(ScalerIsp, PowerOnResetLosesTheUploadedCode) {
  ScalerBench b("[Chip 0x4B]\nModel=scaler\n");
  ASSERT_TRUE(b.Upload({0x80, 0xFE}));
  EXPECT_EQ(b.Read(kLoaderSlaveAddress, 1).read, std::vector<uint8_t>{'l'});
  ASSERT_TRUE(b.bus.Chip(kIsp)->SetState("reset", 1, 0));
  EXPECT_FALSE(b.ScalerAt().InIsp());
  // Started again without an upload: nothing answers (the library then uploads once more).
  ASSERT_TRUE(b.EnterIsp());
  ASSERT_TRUE(b.Write(kIsp, {0xF5}).Ok());
  EXPECT_EQ(b.Read(kLoaderSlaveAddress, 1).outcome, Outcome::kNackAddress);
  ASSERT_TRUE(b.Upload({0x80, 0xFE}));
  EXPECT_EQ(b.Read(kLoaderSlaveAddress, 1).read, std::vector<uint8_t>{'l'});
}

// With loader-mute set before the upload, the started loader never acknowledges its address.
TEST(ScalerIsp, MutedLoaderNeverAnswers) {
  ScalerBench b("[Chip 0x4B]\nModel=scaler\n");
  ASSERT_TRUE(b.bus.Chip(kIsp)->SetState("loader-mute", 1, 0));
  ASSERT_TRUE(b.Upload({0x80, 0xFE}));
  EXPECT_EQ(b.Read(kLoaderSlaveAddress, 1).outcome, Outcome::kNackAddress);
}

}  // namespace
}  // namespace orvik::bench::test

namespace orvik::bench::test {
namespace {

// DetectAddress=none removes the detection device, so only the ISP slave's scratch register can
// echo 0xBB. Of the four probed addresses, only 0x49, the configured chip, does.
TEST(ScalerIsp, SecondDetectionPassFindsTheScratchRegister) {
  ScalerBench b("[Chip 0x49]\nModel=scaler\nDetectAddress=none\n");
  for (uint8_t id : {0x96, 0x94, 0x92, 0x90}) {
    // The 8-bit write id shifted right by one gives the 7-bit address, so 0x92 becomes 0x49.
    const uint8_t address = static_cast<uint8_t>(id >> 1);
    const bool written = b.Write(address, {0xFF, 0xBB}).Ok();
    const TransferResult r = b.WriteRead(address, {0xFF}, 1);
    const bool found = written && r.Ok() && r.read == std::vector<uint8_t>{0xBB};
    EXPECT_EQ(found, address == 0x49) << int(address);
  }
}

}  // namespace
}  // namespace orvik::bench::test
