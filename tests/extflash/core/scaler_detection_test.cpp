/*
 * Tests ChooseScaler, which settles the scaler's DDC address from a given address, from an already
 * known device, or by probing. The fixture's link answers a read only when the last address given
 * to RecordingWriter is detectionAt_ (answering detectionByte_) or probeAt_ (answering 0xBB), so
 * writer_.addresses shows the probe order. A first pass reads sub-address 0 at candidates and sets
 * the variant from the byte it gets. A second pass writes 0xBB to sub-address 0xFF and reads it
 * back.
 */
#include "scaler_detection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ardo_result.h"
#include "recording_link.h"

namespace orvik::extflash {
namespace {

using test::RecordingLink;
using ::testing::ElementsAre;

// Records the addresses the init's working record is written with.
class RecordingWriter : public ParameterWriter {
 public:
  // With failing set, every address write returns 19, which ChooseScaler reports as
  // kArdoParametersNotSet.
  int WriteAddress(std::uint8_t address7) override {
    addresses.push_back(address7);
    return failing ? 19 : 0;
  }
  std::vector<std::uint8_t> addresses;
  bool failing = false;
};

class ScalerDetectionTest : public ::testing::Test {
 protected:
  ScalerDetectionTest() {
    // A bus where the current slave address of the writer decides who answers.
    link_.onRead = [this](std::uint8_t* buffer, int) {
      const std::uint8_t at = writer_.addresses.empty() ? 0 : writer_.addresses.back();
      if (at == detectionAt_) {
        buffer[0] = detectionByte_;
        return true;
      }
      if (at == probeAt_) {
        buffer[0] = 0xBB;
        return true;
      }
      return false;
    };
  }
  RecordingLink link_;
  RecordingWriter writer_;
  LibraryState state_;
  std::uint8_t detectionAt_ = 0;
  std::uint8_t detectionByte_ = 0;
  std::uint8_t probeAt_ = 0;
};

TEST_F(ScalerDetectionTest, AGivenAddressIsUsedWithoutDetection) {
  // A given 8-bit address 0x96 goes to the writer as 0x4B without any detection read. ChooseScaler
  // still writes the ISP key first, marks the device known and sets addressingType 1; no probe
  // answers, so it gives kArdoUnknownFlash.
  EXPECT_EQ(ChooseScaler(link_, writer_, state_, 0x96, 0), kArdoUnknownFlash);  // nothing answers the probes
  EXPECT_THAT(writer_.addresses, ElementsAre(0x4B));
  EXPECT_EQ(link_.Count('A'), 0);
  EXPECT_EQ(link_.Writes().front(), "05 51 5A 49 53");
  EXPECT_TRUE(state_.ddcKnown);
  EXPECT_EQ(state_.ddcDeviceId, 0x96);
  EXPECT_EQ(state_.addressingType, 1);
}

TEST_F(ScalerDetectionTest, FirstPassFindsTheDetectionDevice) {
  detectionAt_ = 0x74 >> 1;
  detectionByte_ = 0x56;
  ChooseScaler(link_, writer_, state_, 0, 0);
  // 0x3B is tried first and 0x3A answers; the device is then written at 0x3A + 0x10 = 0x4A, stored
  // as 0x94.
  EXPECT_THAT(writer_.addresses, ElementsAre(0x3B, 0x3A, 0x4A));
  EXPECT_EQ(state_.ddcDeviceId, 0x94);
  EXPECT_EQ(state_.variant, kVariantM);
  EXPECT_EQ(link_.transfers[0].kind, 'A');
  EXPECT_EQ(link_.transfers[0].written, std::vector<std::uint8_t>{0x00});
}

TEST_F(ScalerDetectionTest, DetectionByteSetsTheVariant) {
  const struct {
    std::uint8_t byte;
    char variant;
  } cases[] = {{0x56, 'm'}, {0x43, 'c'}, {0x01, 'c'}, {0x00, 'x'}};
  for (const auto& c : cases) {
    LibraryState state;
    detectionAt_ = 0x70 >> 1;
    detectionByte_ = c.byte;
    ChooseScaler(link_, writer_, state, 0, 0);
    EXPECT_EQ(state.variant, c.variant) << int{c.byte};
    EXPECT_EQ(state.ddcDeviceId, 0x90);
  }
}

TEST_F(ScalerDetectionTest, SecondPassProbesRegisterFF) {
  probeAt_ = 0x92 >> 1;
  ChooseScaler(link_, writer_, state_, 0, 0);
  // The first pass tries 0x3B down to 0x38 with no answer. The second pass tries 0x4B, 0x4A and
  // 0x49, which answers, and 0x49 is written once more to select it. Transfers 0 to 3 are the
  // first-pass reads.
  EXPECT_THAT(writer_.addresses, ElementsAre(0x3B, 0x3A, 0x39, 0x38, 0x4B, 0x4A, 0x49, 0x49));
  EXPECT_EQ(state_.ddcDeviceId, 0x92);
  EXPECT_EQ(link_.transfers[4].kind, 'B');
  EXPECT_EQ(link_.transfers[4].written, (std::vector<std::uint8_t>{0xFF, 0xBB}));
  EXPECT_EQ(link_.transfers[5].kind, 'A');
  EXPECT_EQ(link_.transfers[5].written, std::vector<std::uint8_t>{0xFF});
}

TEST_F(ScalerDetectionTest, NothingAnsweringGives102ThenAFailedWriteGives101) {
  // Four addresses per pass, eight in all, and ddcKnown stays false.
  EXPECT_EQ(ChooseScaler(link_, writer_, state_, 0, 0), kArdoNoCommunication);
  EXPECT_EQ(writer_.addresses.size(), 8u);
  EXPECT_FALSE(state_.ddcKnown);
  writer_.failing = true;
  EXPECT_EQ(ChooseScaler(link_, writer_, state_, 0, 0), kArdoParametersNotSet);
}

// A known device is only selected: one address write and no transfers. The given 0x96 and the
// stored addressingType are left as they are.
TEST_F(ScalerDetectionTest, AKnownDeviceIsOnlySelected) {
  state_.ddcKnown = true;
  state_.ddcDeviceId = 0x94;
  state_.addressingType = 3;
  EXPECT_EQ(ChooseScaler(link_, writer_, state_, 0x96, 0), kArdoOk);
  EXPECT_THAT(writer_.addresses, ElementsAre(0x4A));
  EXPECT_TRUE(link_.transfers.empty());
  EXPECT_EQ(state_.addressingType, 3);
  writer_.failing = true;
  EXPECT_EQ(ChooseScaler(link_, writer_, state_, 0, 0), kArdoParametersNotSet);
}

TEST_F(ScalerDetectionTest, IspModeNotEnteredGives102) {
  // Failing the 0x15 write gives kArdoNoCommunication, and addressingType stays at its default
  // rather than becoming 1.
  link_.onWrite = [](const std::vector<std::uint8_t>& bytes) { return bytes[0] != 0x15; };
  EXPECT_EQ(ChooseScaler(link_, writer_, state_, 0x96, 0), kArdoNoCommunication);
  EXPECT_EQ(state_.addressingType, kDefaultAddressingType);
}

}  // namespace
}  // namespace orvik::extflash
