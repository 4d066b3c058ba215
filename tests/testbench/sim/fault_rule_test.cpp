/*
 * Checks the fault-rule parser, which works in two steps: SplitKeyValues breaks the text into
 * key/value pairs, then ParseFaultRule turns those pairs into a FaultRule or an error message.
 * Parsed expects both steps to succeed. RefusalOf returns the error from whichever step failed, so
 * each refusal's message can be searched for the key at fault.
 */
#include "fault_rule.h"

#include <gtest/gtest.h>

namespace orvik::bench {
namespace {

FaultRule Parsed(const std::string& text) {
  KeyValues kv;
  std::string error;
  FaultRule rule;
  EXPECT_TRUE(SplitKeyValues(text, kv, error)) << error;
  EXPECT_TRUE(ParseFaultRule(kv, rule, error)) << error;
  return rule;
}

// When splitting already fails, its error is returned and ParseFaultRule is never run, which is
// how the bare text "Effect" with no '=' is checked.
std::string RefusalOf(const std::string& text) {
  KeyValues kv;
  std::string error;
  FaultRule rule;
  if (!SplitKeyValues(text, kv, error)) {
    return error;
  }
  EXPECT_FALSE(ParseFaultRule(kv, rule, error)) << text;
  return error;
}

// Both keys and values ignore case, and numbers take hex, so TRANSFER=0x10 gives 16.
TEST(FaultRule, ReadsEveryKeyCaseInsensitively) {
  const FaultRule s = Parsed(
      "trigger=Transfer; TRANSFER=0x10; Address=41; Kind=WriteRead; Skip=2; Count=3; "
      "Probability=0.5; Effect=Flip-Bits; Byte=4; Mask=0x80");
  EXPECT_EQ(s.trigger, FaultTrigger::kTransfer);
  EXPECT_EQ(s.transfer, 16u);
  EXPECT_EQ(s.address, 41);
  EXPECT_EQ(s.kind, FaultKindFilter::kWriteRead);
  EXPECT_EQ(s.skip, 2u);
  EXPECT_EQ(s.count, 3u);
  EXPECT_DOUBLE_EQ(s.probability, 0.5);
  EXPECT_EQ(s.effect, FaultEffect::kFlipBits);
  EXPECT_EQ(s.byte, 4u);
  EXPECT_EQ(s.mask, 0x80u);
}

// Address -1 stands for any address, count 1 fires once, and probability 1.0 fires every time the
// trigger matches.
TEST(FaultRule, DefaultsFireOnceOnAnyTransfer) {
  const FaultRule s = Parsed("Effect=nack-address");
  EXPECT_EQ(s.trigger, FaultTrigger::kAlways);
  EXPECT_EQ(s.address, -1);
  EXPECT_EQ(s.count, 1u);
  EXPECT_DOUBLE_EQ(s.probability, 1.0);
}

// Address is limited to 7 bits, so 128 fails. Probability may not exceed 1, a stuck effect needs
// an Area, a flip-bits effect needs a non-zero Mask, and unknown keys or effect names are refused
// by name.
TEST(FaultRule, RefusesIncompleteOrBadFaults) {
  EXPECT_NE(RefusalOf("Trigger=transfer").find("Effect"), std::string::npos);
  EXPECT_NE(RefusalOf("Trigger=transfer; Effect=nack-address").find("Transfer"), std::string::npos);
  EXPECT_NE(RefusalOf("Trigger=address; Effect=nack-address").find("Address"), std::string::npos);
  EXPECT_NE(RefusalOf("Effect=explode").find("explode"), std::string::npos);
  EXPECT_NE(RefusalOf("Effect=nack-address; Address=128").find("Address"), std::string::npos);
  EXPECT_NE(RefusalOf("Effect=nack-address; Probability=1.5").find("Probability"), std::string::npos);
  EXPECT_NE(RefusalOf("Effect=nack-address; Colour=red").find("Colour"), std::string::npos);
  EXPECT_NE(RefusalOf("Effect=stuck; Address=41").find("Area"), std::string::npos);
  EXPECT_NE(RefusalOf("Effect=flip-bits; Mask=0").find("Mask"), std::string::npos);
  EXPECT_NE(RefusalOf("Effect").find("Key=Value"), std::string::npos);
}

}  // namespace
}  // namespace orvik::bench
