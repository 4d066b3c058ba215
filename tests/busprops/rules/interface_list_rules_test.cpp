/*
 * Tests the interface list rules. A kept interface GUID is cut to length and then matched against
 * a device's GUID text. A section's key names are turned into list keys by counting them. Profile
 * text is read as a 16-bit integer.
 */
#include "rules/interface_list_rules.h"

#include <gtest/gtest.h>

namespace orvik::busprops {
namespace {

constexpr const char* kSingleMaster = "{9C6B80A1-61ED-11d2-A07C-0000F68A2A09}";

// 38 is the length of a braced GUID. Longer text is cut to 38 characters, and shorter text is kept
// as it is.
TEST(InterfaceGuids, TheListKeepsTheFirst38Characters) {
  EXPECT_EQ(KeptInterfaceGuid(std::string(kSingleMaster) + "tail"), kSingleMaster);
  EXPECT_EQ(KeptInterfaceGuid(kSingleMaster), kSingleMaster);
  EXPECT_EQ(KeptInterfaceGuid("{short}"), "{short}");
}

// The device text is compared up to and including its first '}', so text after that brace is
// ignored. A brace that comes too early cuts the compare short and fails. Letter case must match
// exactly.
TEST(InterfaceGuids, ADeviceGuidMatchesUpToItsFirstClosingBrace) {
  EXPECT_TRUE(InterfaceGuidMatches(kSingleMaster, kSingleMaster));
  EXPECT_TRUE(InterfaceGuidMatches(kSingleMaster, std::string(kSingleMaster) + " more}"));
  EXPECT_FALSE(InterfaceGuidMatches(kSingleMaster, "{9C6B80A1-61ED-11D2-A07C-0000F68A2A09}"));  // case counts
  EXPECT_FALSE(InterfaceGuidMatches(kSingleMaster, "{9C6B80A1}-61ED-11d2-A07C-0000F68A2A09}"));
  EXPECT_FALSE(InterfaceGuidMatches(kSingleMaster, ""));
}

// The names "1" and "3" still give the keys "1" and "2", because only their count is used.
// Subtracting 1 from sizeof drops the literal's own terminator, which leaves each name followed by
// exactly one zero.
TEST(InterfaceKeys, KeyNamesAreOnlyCounted) {
  const char names[] =
      "1\0"
      "3\0";
  const size_t count = CountKeyNames(names, sizeof names - 1);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(InterfaceListKeys(count), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(CountKeyNames("", 0), 0u);
  EXPECT_TRUE(InterfaceListKeys(0).empty());
  EXPECT_EQ(InterfaceListKeys(11).back(), "11");
}

// Values outside the int16 range give 0 rather than being clamped, and so do trailing junk, a lone
// sign and empty text.
TEST(ProfileInt, NumbersBecome16BitIntegersAndAnythingElseZero) {
  struct Case {
    const char* text;
    std::int16_t value;
  };
  const Case cases[] = {{"3", 3},         {" 2 ", 2},         {"-7", -7},   {"+4", 4},
                        {"32767", 32767}, {"-32768", -32768}, {"32768", 0}, {"NotFound", 0},
                        {"", 0},          {"1x", 0},          {"-", 0},     {"99999999999", 0}};
  for (const Case& c : cases) EXPECT_EQ(ProfileIntValue(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace orvik::busprops
