/*
 * Unit tests of the portable helpers that need no library instance, files or boxes. The helpers
 * cover error texts, the resolution of a database folder or file, busmaster lists, the tick
 * conversion for timeouts, the mapping between interface numbers and GUIDs, joined transfer
 * lengths and the persistency byte form. Each test calls one helper with fixed inputs and compares
 * the exact result.
 */
#include <gtest/gtest.h>

#include "bus_units.h"
#include "device_database.h"
#include "interface_guids.h"
#include "result_codes.h"

namespace orvik::regaccess {
namespace {

TEST(ErrorTexts, EveryCodeAndTheUnknownOnes) {
  EXPECT_STREQ(ErrorText(0), "No Errors");
  // The texts are compared character for character, exactly as the library returns them.
  EXPECT_STREQ(ErrorText(2), "Unknown busmaster in configuration file'");
  EXPECT_STREQ(ErrorText(4), "Unknown device referrence in configuration file");
  EXPECT_STREQ(ErrorText(16), "Transmission error occured");
  EXPECT_STREQ(ErrorText(18), "Invalid Parameter");
  for (int code : {19, -1, 1000, INT32_MIN}) EXPECT_STREQ(ErrorText(code), "Unknown error") << code;
}

// The folder form adds a missing backslash and then devices.cfg. The file form keeps the file and
// derives its folder with the backslash.
TEST(DatabaseLocation, DirectoryWithOrWithoutBackslashAndTheFileItself) {
  DatabaseLocation dir = LocateDatabase("C:\\db", false);
  EXPECT_EQ(dir.directory, "C:\\db\\");
  EXPECT_EQ(dir.file, "C:\\db\\devices.cfg");
  EXPECT_EQ(LocateDatabase("C:\\db\\", false).file, "C:\\db\\devices.cfg");
  DatabaseLocation file = LocateDatabase("C:\\db\\devices.cfg", true);
  EXPECT_EQ(file.directory, "C:\\db\\");
  EXPECT_EQ(file.file, "C:\\db\\devices.cfg");
}

TEST(DatabaseLocation, BareFileNames) {
  EXPECT_TRUE(IsBareFileName("devices.cfg"));
  EXPECT_TRUE(IsBareFileName("\\devices.cfg"));  // no backslash after the first character
  EXPECT_FALSE(IsBareFileName("C:\\devices.cfg"));
  EXPECT_FALSE(IsBareFileName("db\\devices.cfg"));
}

// A text without a comma is the single form. A list is split at commas, empty pieces are dropped
// and blanks are kept, so " A,,B ," gives " A" and "B ".
TEST(BusmasterNames, SingleFormAndLists) {
  EXPECT_TRUE(ParseBusmasterNames("I2CParallel").single);
  BusmasterNames two = ParseBusmasterNames("BM1,BM2");
  EXPECT_FALSE(two.single);
  EXPECT_EQ(two.names, (std::vector<std::string>{"BM1", "BM2"}));
  BusmasterNames blanks = ParseBusmasterNames(" A,,B ,");
  EXPECT_EQ(blanks.names, (std::vector<std::string>{" A", "B "}));
  EXPECT_TRUE(ParseBusmasterNames(",").names.empty());
}

// The conversion table of the bus libraries' 18.2 Hz ticks, both ways.
TEST(TimeoutTicks, Table) {
  struct Row {
    int32_t ms, ticks;
  };
  // The conversion to ticks rounds up within each tick: 54 ms is still 1 tick, while 55 ms is
  // already 2. Only 0 ms gives 0 ticks.
  for (Row r :
       {Row{0, 0}, Row{1, 1}, Row{10, 1}, Row{54, 1}, Row{55, 2}, Row{100, 2}, Row{1000, 19}, Row{5000, 91}})
    EXPECT_EQ(MillisecondsToTicks(r.ms), r.ticks) << r.ms << " ms";
  // The reverse is not exact either way: 55 ms gives 2 ticks, but 1 tick gives 55 ms. Likewise 19
  // ticks give 1044 ms, and negative ticks give negative milliseconds.
  for (Row r : {Row{55, 1}, Row{110, 2}, Row{1044, 19}, Row{5000, 91}, Row{-54, -1}})
    EXPECT_EQ(TicksToMilliseconds(r.ticks), r.ms) << r.ticks << " ticks";
}

// Numbers 0 and 7 fall back to the GUID of number 2. The reverse lookup needs an exact,
// case-sensitive match, and returns 0 for an unknown, empty or null text.
TEST(InterfaceGuids, NumbersAndGuids) {
  EXPECT_STREQ(InterfaceGuidOf(1), "{9C6B80A0-61ED-11d2-A07C-0000F68A2A09}");
  EXPECT_STREQ(InterfaceGuidOf(3), "{00DA5BA0-2540-11d1-8110-00400534438D}");
  EXPECT_STREQ(InterfaceGuidOf(0), "{9C6B80A1-61ED-11d2-A07C-0000F68A2A09}");
  EXPECT_STREQ(InterfaceGuidOf(7), "{9C6B80A1-61ED-11d2-A07C-0000F68A2A09}");
  EXPECT_EQ(InterfaceNumberOf("{9C6B80A1-61ED-11d2-A07C-0000F68A2A09}"), 2);
  EXPECT_EQ(InterfaceNumberOf("{9C6B80A1-61ED-11D2-A07C-0000F68A2A09}"), 0);  // case counts
  EXPECT_EQ(InterfaceNumberOf(""), 0);
  EXPECT_EQ(InterfaceNumberOf(nullptr), 0);
}

// JoinedLength stores the sum in total and succeeds only when the sum is at most 0xFFFF. BusCount
// keeps the low 16 bits, so -1 becomes 0xFFFF.
TEST(TransferLengths, JoinedLengthsThatDoNotFitAreRefused) {
  uint16_t total = 0;
  EXPECT_TRUE(JoinedLength(2, 16, &total));
  EXPECT_EQ(total, 18);
  EXPECT_TRUE(JoinedLength(0, 0xFFFF, &total));
  EXPECT_FALSE(JoinedLength(1, 0xFFFF, &total));
  EXPECT_FALSE(JoinedLength(0xFFFF, 0xFFFF, &total));
  EXPECT_EQ(BusCount(-1), 0xFFFFu);
}

// Bytes are stored lowest first, and the five-byte form appends a 00. PersistencyValue refuses a
// fifth byte other than 00 as well as zero length.
TEST(PersistencyValue, BytesLowestFirstAndTheFifthByte) {
  EXPECT_EQ(PersistencyBytes(0x1234, 2), (std::vector<uint8_t>{0x34, 0x12}));
  EXPECT_EQ(PersistencyBytes(0xA1B2C3D4, 5), (std::vector<uint8_t>{0xD4, 0xC3, 0xB2, 0xA1, 0x00}));
  const uint8_t two[] = {0x34, 0x12};
  EXPECT_EQ(PersistencyValue(two, 2), 0x1234u);
  const uint8_t five[] = {0xD4, 0xC3, 0xB2, 0xA1, 0x00};
  EXPECT_EQ(PersistencyValue(five, 5), 0xA1B2C3D4u);
  const uint8_t fiveOther[] = {1, 2, 3, 4, 5};
  EXPECT_FALSE(PersistencyValue(fiveOther, 5).has_value());
  EXPECT_FALSE(PersistencyValue(two, 0).has_value());
}

}  // namespace
}  // namespace orvik::regaccess
