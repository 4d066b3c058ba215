/*
 * Tests the Intel-HEX reader: ReadStream turns text lines into raw records, and HexFile::Read does
 * the same for a file. The checks cover checksums, address succession, short records and the log
 * lines for each failure. HexRecord::Fill and HexRecordType are also tested on single records.
 */
#include "hex_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "flash_error_number.h"
#include "hex_text_lines.h"
#include "log_capture.h"

namespace orvik::flash {
namespace {

using testing::HexLine;
using testing::LogCapture;

// Reads from a string stream, so the table cases need no files.
int ReadText(const std::string& text, RawRecordList& records) {
  std::istringstream in(text);
  return HexFile::ReadStream(in, records);
}

struct LineCase {
  const char* name;
  std::string text;
  int result;
  size_t records;
  // Only this one line is checked; any other log lines are ignored.
  const char* logged;  // a line the log must hold, or ""
};

class HexLineTable : public ::testing::TestWithParam<LineCase> {};

TEST_P(HexLineTable, ReadsOrRefuses) {
  LogCapture log;
  const LineCase& c = GetParam();
  RawRecordList records;
  EXPECT_EQ(ReadText(c.text, records), c.result);
  EXPECT_EQ(records.size(), c.records);
  // Tests the first character, so an empty text skips the log check.
  if (*c.logged) {
    EXPECT_TRUE(log.Has(c.logged)) << c.name;
  }
}

// The record count includes the failing line, because reading stops after it. Line numbers in
// messages also count comment and empty lines. Data must continue where the previous data ended:
// 0x00 + 16 is 0x10, so 0x20 is refused, but 0xFFF0 + 16 wraps to 0 and is accepted. An extended
// record lets the next data start anywhere. A count larger than the data present is refused, while
// extra bytes before the checksum are accepted.
const LineCase kLines[] = {
    {"data then end", ":020000040000FA\n:100000000102030405060708090A0B0C0D0E0F1068\n:00000001FF\n", 0, 3,
     ""},
    {"blanks and lower case", ": 10 0000 00 0102030405060708090a0b0c0d0e0f10 68\r\n", 0, 1, ""},
    {"lines after the end are read", ":00000001FF\n:020000040000FA\n", 0, 2, ""},
    {"comment and empty lines skipped", "; header\n\n:00000001FF\n", 0, 1, ""},
    {"wrong checksum counts skipped lines", "; header\n\n:100000000102030405060708090A0B0C0D0E0F1069\n",
     FlashErrorNumber::kHexFileParse, 1,
     "Reading the hexfile failed because the CRC at line 3 is incorrect."},
    {"odd digits", ":10000000010203040506070\n", FlashErrorNumber::kHexFileParse, 1,
     "Reading the hexfile failed because string 10000000010203040506070 cannot be converted correctly."},
    {"not a hex digit", ":0000000G01\n", FlashErrorNumber::kHexFileParse, 1,
     "Unable to convert string 0000000G01 into ByteArray"},
    {"successive data",
     HexLine(0, 0, std::vector<uint8_t>(16, 1)) + HexLine(0, 0x10, std::vector<uint8_t>(16, 2)), 0, 2, ""},
    {"gap between data",
     HexLine(0, 0, std::vector<uint8_t>(16, 1)) + HexLine(0, 0x20, std::vector<uint8_t>(16, 2)),
     FlashErrorNumber::kHexFileParse, 2,
     "Reading the hexfile failed because the startaddress at line 2 is not successive."},
    {"wrap at 64K passes",
     HexLine(0, 0xFFF0, std::vector<uint8_t>(16, 1)) + HexLine(0, 0, std::vector<uint8_t>(16, 2)), 0, 2, ""},
    {"extended record lets data start anywhere",
     HexLine(0, 0, std::vector<uint8_t>(16, 1)) + HexLine(4, 0, {0, 1}) + HexLine(0, 0x800, {1}), 0, 3, ""},
    {"type 3 and 5 are read", HexLine(3, 0, {0, 0, 0, 0}) + HexLine(5, 0, {0, 0, 0, 0}), 0, 2,
     "Unknown Record type"},
    {"data shorter than its count", ":10F00000\n", FlashErrorNumber::kHexFileParse, 1,
     "Reading the hexfile failed because the record at line 1 is too short for its type."},
    {"extended address without its value", ":00000004FC\n", FlashErrorNumber::kHexFileParse, 1,
     "Reading the hexfile failed because the record at line 1 is too short for its type."},
    {"count byte beyond the data", HexLine(0, 0, std::vector<uint8_t>(16, 1), 0x20),
     FlashErrorNumber::kHexFileParse, 1,
     "Reading the hexfile failed because the record at line 1 is too short for its type."},
    {"only colons", "::: \n", FlashErrorNumber::kHexFileParse, 1,
     "Reading the hexfile failed because the CRC at line 1 is incorrect."},
    {"one byte record", ":00\n", FlashErrorNumber::kHexFileParse, 1,
     "Reading the hexfile failed because the record at line 1 is too short for its type."},
    {"stops after the failing line", ":00000001FE\n:00000001FF\n", FlashErrorNumber::kHexFileParse, 1, ""},
    {"checksum and succession both fail",
     HexLine(0, 0, std::vector<uint8_t>(16, 1)) + ":10002000000000000000000000000000000000001F\n",
     FlashErrorNumber::kHexFileParse, 2,
     "Reading the hexfile failed because the startaddress at line 2 is not successive."},
    {"surplus bytes before the checksum", HexLine(0, 0, {1, 2, 3}, 2), 0, 1, ""},
};

// ValuesIn with no name generator gives the cases index names, so a failure message includes
// c.name.
INSTANTIATE_TEST_SUITE_P(Table, HexLineTable, ::testing::ValuesIn(kLines));

// When one line fails both checks, both messages are logged for that line before reading stops.
TEST(HexFile, BothChecksumAndSuccessionAreLogged) {
  LogCapture log;
  RawRecordList records;
  const std::string text =
      HexLine(0, 0, std::vector<uint8_t>(16, 1)) + ":10002000000000000000000000000000000000001F\n";
  EXPECT_EQ(ReadText(text, records), FlashErrorNumber::kHexFileParse);
  EXPECT_TRUE(log.Has("Reading the hexfile failed because the CRC at line 2 is incorrect."));
  EXPECT_TRUE(log.Has("Reading the hexfile failed because the startaddress at line 2 is not successive."));
}

TEST(HexFile, MissingFileGives22AndNoRecords) {
  LogCapture log;
  HexFile file;
  // The folder does not exist, so opening the file fails.
  file.SetPath("no-such-folder/none.hex");
  RawRecordList records;
  EXPECT_EQ(file.Read(records), flash_error::kHexFileOpen);
  EXPECT_TRUE(records.empty());
  EXPECT_TRUE(log.Has("Unable to read the Hexfile: no-such-folder/none.hex"));
}

TEST(HexFile, ReadsAFile) {
  const std::string path = "hex_file_test_reads.hex";
  {
    std::ofstream out(path, std::ios::binary);
    // CRLF line endings, as in the table's "blanks and lower case" case.
    out << ":020000040000FA\r\n:0100000055AA\r\n:00000001FF\r\n";
  }
  HexFile file;
  file.SetPath(path);
  RawRecordList records;
  EXPECT_EQ(file.Read(records), 0);
  ASSERT_EQ(records.size(), 3u);
  // A raw record holds the bytes after the colon: count, the two address bytes, type, data and
  // checksum.
  EXPECT_EQ(records[1], (RawRecord{0x01, 0x00, 0x00, 0x00, 0x55, 0xAA}));
  std::remove(path.c_str());
}

TEST(HexFile, Checksum) {
  // The checksum holds when all bytes sum to 0 modulo 256: 0x01 + 0xFF is 0x100. An empty record
  // is refused.
  EXPECT_TRUE(HexFile::IsChecksumValid({0x00, 0x00, 0x00, 0x01, 0xFF}));
  EXPECT_FALSE(HexFile::IsChecksumValid({0x00, 0x00, 0x00, 0x01, 0xFE}));
  EXPECT_FALSE(HexFile::IsChecksumValid({}));
}

TEST(HexRecord, FillKeepsExtendedValuesAcrossRecords) {
  LogCapture log;
  HexRecord record;
  // The value comes from the two data bytes 0x00 and 0x05.
  EXPECT_EQ(record.Fill(kHexRecordExtendedLinear, {0x02, 0x00, 0x00, 0x04, 0x00, 0x05, 0xF5}), 0);
  EXPECT_EQ(record.ExtendedLinearValue(), 5);
  EXPECT_EQ(record.Fill(kHexRecordExtendedSegment, {0x02, 0x00, 0x00, 0x02, 0x12, 0x34, 0xB6}), 0);
  EXPECT_EQ(record.ExtendedSegmentValue(), 0x1234);
  EXPECT_EQ(record.ExtendedLinearValue(), 5);
  // Fill accepts this record although its last byte is not a valid checksum, so Fill does not
  // check it. The extended values stay set through the data record.
  EXPECT_EQ(record.Fill(kHexRecordData, {0x02, 0x01, 0x20, 0x00, 0xAB, 0xCD, 0x00}), 0);
  EXPECT_EQ(record.Address(), 0x0120);
  EXPECT_EQ(record.ByteCount(), 2);
  EXPECT_EQ(record.Data(), (std::vector<uint8_t>{0xAB, 0xCD}));
  // End-of-file is not filled: Fill still returns 0, but it logs the type, empties the data and
  // keeps the previous address.
  EXPECT_EQ(record.Fill(kHexRecordEndOfFile, {0x00, 0x00, 0x00, 0x01, 0xFF}), 0);
  EXPECT_TRUE(log.Has("Unable to fill data for an unsupported Record type"));
  EXPECT_TRUE(record.Data().empty());
  EXPECT_EQ(record.Address(), 0x0120);
}

TEST(HexRecord, FillRefusesACountBeyondTheData) {
  LogCapture log;
  HexRecord record;
  // The count says 0x20 bytes, but only 16 follow.
  RawRecord raw = {0x20, 0x00, 0x00, 0x00};
  raw.insert(raw.end(), 16, 0x11);
  raw.push_back(0x00);
  EXPECT_EQ(record.Fill(kHexRecordData, raw), flash_error::kHexFileParse);
  EXPECT_TRUE(log.Has("Error filling Record data..."));
  // An extended linear record with count 0 lacks its two value bytes and is refused.
  EXPECT_EQ(record.Fill(kHexRecordExtendedLinear, {0x00, 0x00, 0x00, 0x04, 0xFC}),
            flash_error::kHexFileParse);
}

TEST(HexRecord, TypeOfShortAndUnknownRecords) {
  LogCapture log;
  // Fewer than four bytes gives -1 without logging; an unknown type 3 gives -1 and logs; type 2 is
  // accepted even with no checksum byte.
  EXPECT_EQ(HexRecordType({0x00, 0x00, 0x00}), -1);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(HexRecordType({0x00, 0x00, 0x00, 0x03, 0xFD}), -1);
  EXPECT_TRUE(log.Has("Unknown Record type"));
  EXPECT_EQ(HexRecordType({0x00, 0x00, 0x00, 0x02}), 2);
}

}  // namespace
}  // namespace orvik::flash
