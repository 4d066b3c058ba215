// The reference MISRs under Windows: "Misr.dll" (copied beside this program) bound by name,
// the page array built with the real oleaut32, CRC files beside the HEX file and
// "Erased.crc" beside the program.
#include "misr_calculator.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "crc_file.h"
#include "flash_error_number.h"
#include "flash_layout.h"
#include "hex_file.h"
#include "flash_util.h"
#include "hex_text_lines.h"
#include "log_capture.h"
#include "misr_compare.h"
#include "misr_page_array.h"
#include "misr_page_record.h"
#include "program_folder.h"

namespace orvik::flash {
namespace {

using testing::BankLine;
using testing::DataLines;
using testing::EndLine;
using testing::LogCapture;
using testing::Pattern;

// The layout every fixture HEX is parsed with in these tests.
const FlashLayout kN1(kMemoryVariantN1, kDelayVariantWrite1ms, 0xA5);
// The profile section under which CRC files store MISRs; an empty name is refused
// (EmptyTypeNameIsRefused).
const char* const kType = "SELAIII_N1B_128";

bool Exists(const std::string& path) {
  // Any attributes count as existing, so a directory of that name counts too.
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void WriteText(const std::string& path, const std::string& text) {
  // Binary mode writes the text byte for byte, with no newline translation.
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// The line "key=value" as the file holds it (profile reads drop trailing blanks).
std::string ProfileValue(const std::string& file, const char* section, const char* key) {
  std::ifstream in(file, std::ios::binary);
  std::string line;
  bool inSection = false;
  while (std::getline(in, line)) {
    // Drops the CR of CRLF lines, since the file is read in binary.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Each header line decides anew whether later keys belong to the wanted section, so a later
    // section ends the match.
    if (!line.empty() && line[0] == '[') inSection = line == std::string("[") + section + "]";
    const std::string prefix = std::string(key) + "=";
    // Returns the first matching key's raw value, trailing blanks kept, so it can be compared
    // against SpacedHex output with its trailing space.
    if (inSection && line.compare(0, prefix.size(), prefix) == 0) return line.substr(prefix.size());
  }
  // "(none)" never equals a SpacedHex string, so a missing key fails the comparison.
  return "(none)";
}

// The register of the MISR, bit by bit, as the chips compute it: rows of 16 bytes, each
// byte's bit 0 first; taps 0, 2, 27, 29 of the 128-bit state.
std::vector<uint8_t> BitwiseMisr(const std::vector<std::vector<uint8_t>>& rows) {
  bool s[128] = {};
  for (const std::vector<uint8_t>& row : rows) {
    bool d[128];
    // Bit i of the row is bit i % 8 of byte i / 8, so byte 0 bit 0 is d[0].
    for (int i = 0; i < 128; ++i) d[i] = (row[i / 8] >> (i % 8)) & 1;
    bool next[128];
    // The state shifts toward index 0, each bit XORed with its input bit; only bit 127 takes
    // feedback.
    for (int i = 0; i < 127; ++i) next[i] = d[i] ^ s[i + 1];
    next[127] = d[127] ^ s[0] ^ s[2] ^ s[27] ^ s[29];
    std::copy(next, next + 128, s);
  }
  std::vector<uint8_t> bytes;
  // The output runs from state byte 15 down to 0. E.g. one row whose byte 0 is 0x01 sets only
  // s[0], which becomes the last output byte: 15 zeros then 0x01, as SingleLineExamples expects.
  for (int j = 15; j >= 0; --j) {
    uint8_t b = 0;
    for (int i = 0; i < 8; ++i) b = static_cast<uint8_t>(b | (s[8 * j + i] << i));
    bytes.push_back(b);
  }
  return bytes;
}

// Cuts each page into 16 rows of 16 bytes and stops after lines rows; e.g. 0x2000 rows take all
// 512 program pages.
std::vector<std::vector<uint8_t>> RowsOf(const PageList& pages, size_t lines) {
  std::vector<std::vector<uint8_t>> rows;
  for (const DataPage& page : pages) {
    for (size_t k = 0; k < 16 && rows.size() < lines; ++k) {
      rows.emplace_back(page.Bytes().begin() + static_cast<std::ptrdiff_t>(16 * k),
                        page.Bytes().begin() + static_cast<std::ptrdiff_t>(16 * k + 16));
    }
  }
  return rows;
}

class MisrCalculatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears files left by an earlier run before writing fw.hex, so each test starts without CRC
    // files. The fixture is 4096 bytes in bank 0 and 512 bytes in bank 6.
    Clean();
    WriteText(
        orvik::test::InProgramFolder("fw.hex"),
        BankLine(0) + DataLines(Pattern(4096, 3)) + BankLine(6) + DataLines(Pattern(512, 4)) + EndLine());
    hex_.SetPath(orvik::test::InProgramFolder("fw.hex"));
    ASSERT_EQ(ParseFlashHexFile(data_, hex_, kN1), 0);
  }
  void TearDown() override { Clean(); }
  // The read-only attribute is cleared first so DeleteFileA can remove files made read-only.
  // RemoveDirectoryA removes the directories that the access-denied tests create under CRC file
  // names. Misr.dll is renamed back if a test moved it away.
  static void Clean() {
    for (const char* name :
         {"fw.hex", "fw.crc", "FW.HEX", "FW.crc", "Erased.crc", "fw.hex.bak", "fw.crc.bak"}) {
      const std::string path = orvik::test::InProgramFolder(name);
      SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      RemoveDirectoryA(path.c_str());
      DeleteFileA(path.c_str());
    }
    if (Exists(orvik::test::InProgramFolder("Misr.dll.off")))
      MoveFileA(orvik::test::InProgramFolder("Misr.dll.off").c_str(),
                orvik::test::InProgramFolder("Misr.dll").c_str());
  }
  HexFile hex_;
  FlashDownloadData data_;
};

TEST_F(MisrCalculatorTest, LoadsMisrDllFromTheHostDirectory) {
  LogCapture log;
  MisrCalculator calculator;
  EXPECT_TRUE(calculator.IsLoaded());
  EXPECT_TRUE(log.Has("MISR.DLL is loaded."));
}

TEST_F(MisrCalculatorTest, WrittenProgramEqualsTheBitwiseRegister) {
  MisrCalculator calculator;
  std::vector<uint8_t> misr;
  // 0x2000 rows cover the whole program range 0x0000..0x1FFF, one row per line.
  ASSERT_EQ(calculator.Calculate(data_, 0x0000, 0x1FFF, kFlashSectionProgram, kReferenceWritten, misr), 0);
  EXPECT_EQ(misr, BitwiseMisr(RowsOf(*data_.Pages(kPageListData, kFlashSectionProgram), 0x2000)));
}

TEST_F(MisrCalculatorTest, ErasedAndPacket26References) {
  MisrCalculator calculator;
  std::vector<uint8_t> erased, pk26;
  ASSERT_EQ(calculator.Calculate(data_, 0x0000, 0x07FF, kFlashSectionCharacter, kReferenceErased, erased), 0);
  // The erased reference equals the MISR of 0x800 all-0xFF rows over the character range, whatever
  // the parsed data holds.
  EXPECT_EQ(erased, BitwiseMisr(std::vector<std::vector<uint8_t>>(0x800, std::vector<uint8_t>(16, 0xFF))));
  ASSERT_EQ(calculator.Calculate(data_, 0x2100, 0x21FF, kFlashSectionPacket26, kReferenceWritten, pk26), 0);
  EXPECT_EQ(pk26, BitwiseMisr(RowsOf(*data_.Pages(kPageListData, kFlashSectionPacket26), 0x100)));
}

TEST_F(MisrCalculatorTest, SingleLineExamples) {
  std::vector<uint8_t> page(256, 0);
  page[0] = 0x01;
  WriteText(orvik::test::InProgramFolder("fw.hex"), BankLine(0) + DataLines(page) + EndLine());
  ASSERT_EQ(ParseFlashHexFile(data_, hex_, kN1), 0);
  MisrCalculator calculator;
  std::vector<uint8_t> misr;
  ASSERT_EQ(calculator.Calculate(data_, 0, 0, kFlashSectionProgram, kReferenceWritten, misr), 0);
  std::vector<uint8_t> expected(16, 0);
  expected[15] = 0x01;
  EXPECT_EQ(misr, expected);
  misr.clear();
  ASSERT_EQ(calculator.Calculate(data_, 1, 1, kFlashSectionProgram, kReferenceWritten, misr), 0);
}

TEST_F(MisrCalculatorTest, RefusedRequests) {
  LogCapture log;
  MisrCalculator calculator;
  std::vector<uint8_t> misr;
  EXPECT_EQ(calculator.Calculate(data_, 0, 15, kFlashSectionNone, kReferenceWritten, misr),
            flash_error::kSectionUndefined);
  EXPECT_TRUE(log.Has("Unable to calculate MISR for an unsupported Flash section"));
  // Reference kind 2 is refused with kFlashStateUndefined.
  EXPECT_EQ(calculator.Calculate(data_, 0, 15, 0, 2, misr), flash_error::kFlashStateUndefined);
  EXPECT_TRUE(log.Has("The MISR cannot be calculated due to previous errors."));
  FlashDownloadData unparsed;
  unparsed.ConstructEmptyPages(SectionGeometriesOf(kN1));
  // Data that was never parsed yields no written reference, yet an erased reference is still
  // computed, 16 bytes long.
  EXPECT_EQ(calculator.Calculate(unparsed, 0, 0x1FFF, 0, kReferenceWritten, misr),
            flash_error::kMisrNotCalculated);
  EXPECT_EQ(calculator.Calculate(unparsed, 0, 0x1FFF, 0, kReferenceErased, misr), 0);
  EXPECT_EQ(misr.size(), 16u);
}

TEST_F(MisrCalculatorTest, ReferenceIsStoredThenReadFromTheCrcFile) {
  LogCapture log;
  MisrCalculator calculator;
  std::vector<uint8_t> first, second;
  // A bare file name is placed in the program folder, as the logged CRC path shows. The first call
  // calculates and stores the value; the second finds it in fw.crc and must not calculate again.
  ASSERT_EQ(calculator.GetReferenceMisr("fw.hex", data_, 0, 0x1FFF, kFlashSectionProgram, kReferenceWritten,
                                        kType, first),
            0);
  EXPECT_TRUE(log.Has("The MISR is calculated: " + SpacedHex(first)));
  EXPECT_TRUE(log.Has("Constructed the CRC filename: " + orvik::test::InProgramFolder("fw.crc")));
  EXPECT_EQ(ProfileValue(orvik::test::InProgramFolder("fw.crc"), kType, "Program Section"), SpacedHex(first));
  log.lines.clear();
  ASSERT_EQ(calculator.GetReferenceMisr(orvik::test::InProgramFolder("fw.hex"), data_, 0, 0x1FFF,
                                        kFlashSectionProgram, kReferenceWritten, kType, second),
            0);
  EXPECT_EQ(second, first);
  EXPECT_TRUE(log.Has("The MISR is read from the file " + orvik::test::InProgramFolder("fw.crc") + ": " +
                      SpacedHex(first)));
  EXPECT_FALSE(log.HasPart("Calculating MISR..."));
}

TEST_F(MisrCalculatorTest, ErasedReferencesLiveInErasedCrc) {
  MisrCalculator calculator;
  std::vector<uint8_t> misr;
  // With an empty HEX path, an erased reference goes into Erased.crc beside the program, under the
  // type's section and the "Test Section" key.
  ASSERT_EQ(calculator.GetReferenceMisr("", data_, 0x2000, 0x20FF, kFlashSectionTest, kReferenceErased, kType,
                                        misr),
            0);
  EXPECT_EQ(ProfileValue(orvik::test::InProgramFolder("Erased.crc"), kType, "Test Section"), SpacedHex(misr));
}

TEST_F(MisrCalculatorTest, CapitalExtensionHasNoCrcFile) {
  // With the capital .HEX extension a MISR is still returned, but no CRC file is written under
  // either case of the name.
  WriteText(orvik::test::InProgramFolder("FW.HEX"), "");
  MisrCalculator calculator;
  std::vector<uint8_t> misr;
  ASSERT_EQ(calculator.GetReferenceMisr(orvik::test::InProgramFolder("FW.HEX"), data_, 0, 0x1FFF, 0,
                                        kReferenceWritten, kType, misr),
            0);
  EXPECT_EQ(misr.size(), 16u);
  EXPECT_FALSE(Exists(orvik::test::InProgramFolder("FW.crc")));
  EXPECT_FALSE(Exists(orvik::test::InProgramFolder("fw.crc")));
}

class BadCrcValues : public MisrCalculatorTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BadCrcValues, AreRecalculatedAndReplaced) {
  // Each parameter is malformed: 15 bytes, a non-hex pair, 17 bytes, or a single digit. Such a
  // value must be recalculated and overwritten with the calculated MISR.
  WritePrivateProfileStringA(kType, "Program Section", GetParam(),
                             orvik::test::InProgramFolder("fw.crc").c_str());
  // Calling with all null arguments flushes the Windows profile cache, so fw.crc on disk holds the
  // value before the calculator reads it.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, orvik::test::InProgramFolder("fw.crc").c_str());
  MisrCalculator calculator;
  std::vector<uint8_t> misr, expected;
  ASSERT_EQ(calculator.GetReferenceMisr(orvik::test::InProgramFolder("fw.hex"), data_, 0, 0x1FFF, 0,
                                        kReferenceWritten, kType, misr),
            0);
  ASSERT_EQ(calculator.Calculate(data_, 0, 0x1FFF, 0, kReferenceWritten, expected), 0);
  EXPECT_EQ(misr, expected);
  EXPECT_EQ(ProfileValue(orvik::test::InProgramFolder("fw.crc"), kType, "Program Section"),
            SpacedHex(expected));
}

INSTANTIATE_TEST_SUITE_P(Values, BadCrcValues,
                         ::testing::Values("00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE ",
                                           "ZZ 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF ",
                                           "00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF 00 ", "0"));

// A well-formed 16-byte stored value is returned as it stands, even though it differs from the
// MISR the data would give.
TEST_F(MisrCalculatorTest, AStoredValueIsTrusted) {
  const std::string stored = "00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF ";
  WritePrivateProfileStringA(kType, "Program Section", stored.c_str(),
                             orvik::test::InProgramFolder("fw.crc").c_str());
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, orvik::test::InProgramFolder("fw.crc").c_str());
  MisrCalculator calculator;
  std::vector<uint8_t> misr;
  ASSERT_EQ(calculator.GetReferenceMisr(orvik::test::InProgramFolder("fw.hex"), data_, 0, 0x1FFF, 0,
                                        kReferenceWritten, kType, misr),
            0);
  EXPECT_EQ(SpacedHex(misr), stored);
}

TEST_F(MisrCalculatorTest, WriteProtectedCrcFileFailsWith70) {
  LogCapture log;
  // A directory named fw.crc makes the store fail with kCrcFileAccessDenied. The MISR is still
  // calculated and returned in misr; the Erased.crc case below fails the same way.
  ASSERT_TRUE(CreateDirectoryA(orvik::test::InProgramFolder("fw.crc").c_str(), nullptr));
  MisrCalculator calculator;
  std::vector<uint8_t> misr;
  EXPECT_EQ(calculator.GetReferenceMisr(orvik::test::InProgramFolder("fw.hex"), data_, 0, 0x1FFF, 0,
                                        kReferenceWritten, kType, misr),
            flash_error::kCrcFileAccessDenied);
  EXPECT_EQ(misr.size(), 16u);
  EXPECT_TRUE(log.Has("Access is denied for the CRC file: " + orvik::test::InProgramFolder("fw.crc")));
  ASSERT_TRUE(CreateDirectoryA(orvik::test::InProgramFolder("Erased.crc").c_str(), nullptr));
  EXPECT_EQ(calculator.GetReferenceMisr("", data_, 0, 0x7FF, 2, kReferenceErased, kType, misr),
            flash_error::kCrcFileAccessDenied);
}

TEST_F(MisrCalculatorTest, WithoutMisrDllStoredErasedReferencesStillServe) {
  {
    MisrCalculator calculator;
    std::vector<uint8_t> misr;
    ASSERT_EQ(calculator.GetReferenceMisr("", data_, 0, 0x7FF, 2, kReferenceErased, kType, misr), 0);
  }
  ASSERT_TRUE(MoveFileA(orvik::test::InProgramFolder("Misr.dll").c_str(),
                        orvik::test::InProgramFolder("Misr.dll.off").c_str()));
  LogCapture log;
  MisrCalculator calculator;
  EXPECT_FALSE(calculator.IsLoaded());
  EXPECT_TRUE(log.Has("Unable to load " + orvik::test::InProgramFolder("Misr.dll")));
  std::vector<uint8_t> misr;
  // The stored erased value is served from Erased.crc without the library, but a written reference
  // needs a calculation and fails with kMisrLibraryNotLoaded.
  EXPECT_EQ(calculator.GetReferenceMisr("", data_, 0, 0x7FF, 2, kReferenceErased, kType, misr), 0);
  EXPECT_EQ(misr.size(), 16u);
  EXPECT_EQ(calculator.GetReferenceMisr(orvik::test::InProgramFolder("fw.hex"), data_, 0, 0x1FFF, 0,
                                        kReferenceWritten, kType, misr),
            flash_error::kMisrLibraryNotLoaded);
  EXPECT_TRUE(log.Has("Unable to calculate MISR when MISR.DLL is not loaded correctly"));
}

TEST_F(MisrCalculatorTest, EmptyTypeNameIsRefused) {
  MisrCalculator calculator;
  std::vector<uint8_t> misr;
  // The empty type name is refused before any CRC file is written.
  EXPECT_EQ(calculator.GetReferenceMisr(orvik::test::InProgramFolder("fw.hex"), data_, 0, 0x1FFF, 0,
                                        kReferenceWritten, "", misr),
            flash_error::kDeviceTypeUndefined);
  EXPECT_FALSE(Exists(orvik::test::InProgramFolder("fw.crc")));
}

TEST_F(MisrCalculatorTest, CrcFileRules) {
  LogCapture log;
  std::string name;
  // Reference kind 2 has no CRC file name. Reading a missing file gives kCrcFileRead; section 4
  // and an empty type are refused; an empty path returns 0. A write with section 5 is refused and
  // creates no file.
  EXPECT_EQ(CrcFileName("fw.hex", 2, name), flash_error::kFlashStateUndefined);
  EXPECT_TRUE(log.Has("Unable to create CRC filename for an unsupported Flash State"));
  std::vector<uint8_t> bytes;
  EXPECT_EQ(ReadCrcMisr(bytes, 0, kType, orvik::test::InProgramFolder("fw.crc")), flash_error::kCrcFileRead);
  EXPECT_EQ(ReadCrcMisr(bytes, 4, kType, orvik::test::InProgramFolder("fw.crc")),
            flash_error::kSectionUndefined);
  EXPECT_EQ(ReadCrcMisr(bytes, 0, "", orvik::test::InProgramFolder("fw.crc")),
            flash_error::kDeviceTypeUndefined);
  EXPECT_EQ(ReadCrcMisr(bytes, 0, kType, ""), 0);
  EXPECT_EQ(WriteCrcMisr(std::vector<uint8_t>(16, 1), 5, kType, orvik::test::InProgramFolder("fw.crc")),
            flash_error::kSectionUndefined);
  EXPECT_TRUE(log.Has("Unable to write the MISR to the CRC-file."));
  EXPECT_FALSE(Exists(orvik::test::InProgramFolder("fw.crc")));
}

void SetWriteTime(const std::string& path, uint64_t time) {
  // Sets the creation and last-write times; the access time is passed as null and left unchanged.
  HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // FILETIME takes the 64-bit tick count as a low and a high 32-bit half.
  FILETIME t{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
  SetFileTime(h, &t, nullptr, &t);
  CloseHandle(h);
}

// FILETIME counts 100-ns ticks: 10,000,000 per second × 86,400 seconds = 864,000,000,000 per day.
constexpr uint64_t kDay = 10000000ull * 3600 * 24;
// 420 × 365 days of ticks, used only as a base that fw.crc is dated one day after or before.
constexpr uint64_t k2020 = 420 * 365 * kDay;

// A CRC file newer than its HEX file is kept and an older one is removed; the bare name resolves
// to the program folder here too. With force set, it is removed whatever its age, and a second
// forced call on the now missing file still returns 0.
TEST_F(MisrCalculatorTest, StaleCrcFilesAreRemoved) {
  WriteText(orvik::test::InProgramFolder("fw.crc"), "[x]\r\n");
  SetWriteTime(orvik::test::InProgramFolder("fw.hex"), k2020);
  SetWriteTime(orvik::test::InProgramFolder("fw.crc"), k2020 + kDay);
  EXPECT_EQ(RemoveStaleCrcFile(orvik::test::InProgramFolder("fw.hex"), false), 0);
  EXPECT_TRUE(Exists(orvik::test::InProgramFolder("fw.crc")));
  SetWriteTime(orvik::test::InProgramFolder("fw.crc"), k2020 - kDay);
  EXPECT_EQ(RemoveStaleCrcFile("fw.hex", false), 0);
  EXPECT_FALSE(Exists(orvik::test::InProgramFolder("fw.crc")));
  WriteText(orvik::test::InProgramFolder("fw.crc"), "[x]\r\n");
  EXPECT_EQ(RemoveStaleCrcFile(orvik::test::InProgramFolder("fw.hex"), true), 0);
  EXPECT_FALSE(Exists(orvik::test::InProgramFolder("fw.crc")));
  EXPECT_EQ(RemoveStaleCrcFile(orvik::test::InProgramFolder("fw.hex"), true),
            0);  // a missing file is no error
}

TEST_F(MisrCalculatorTest, AReadOnlyCrcFileCannotBeRemoved) {
  LogCapture log;
  WriteText(orvik::test::InProgramFolder("fw.crc"), "[x]\r\n");
  // Read-only blocks deletion: kCrcFileRemove is returned, a permission message is logged, and the
  // file stays.
  SetFileAttributesA(orvik::test::InProgramFolder("fw.crc").c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(RemoveStaleCrcFile(orvik::test::InProgramFolder("fw.hex"), true), flash_error::kCrcFileRemove);
  EXPECT_TRUE(log.Has("Unable to delete the MISR file: permission denied"));
  EXPECT_TRUE(Exists(orvik::test::InProgramFolder("fw.crc")));
}

TEST_F(MisrCalculatorTest, OnlyDotHexNamesHaveCrcFilesToRemove) {
  WriteText(orvik::test::InProgramFolder("fw.hex.bak"), "");
  WriteText(orvik::test::InProgramFolder("fw.crc.bak"), "keep");
  // Only names ending in .hex map to a CRC file, so fw.hex.bak removes nothing and fw.crc.bak
  // stays.
  EXPECT_EQ(RemoveStaleCrcFile(orvik::test::InProgramFolder("fw.hex.bak"), true), 0);
  EXPECT_TRUE(Exists(orvik::test::InProgramFolder("fw.crc.bak")));
}

TEST_F(MisrCalculatorTest, PageArrayLayout) {
  const PageList& pages = *data_.Pages(kPageListData, kFlashSectionPacket26);
  // The 16 packet-26 pages become a one-dimensional array, bounds 0..15, of VARIANT-sized elements
  // read as MisrPageRecord. Each record's data is 512 characters of hex text for its 256 bytes,
  // and firstLine is hex text: page 1 starts 0x10 lines after 0x2100, giving "2110".
  MisrPageArray array(pages);
  ASSERT_TRUE(array.Valid());
  SAFEARRAY* sa = array.Array();
  EXPECT_EQ(SafeArrayGetDim(sa), 1u);
  VARTYPE vt = VT_EMPTY;
  SafeArrayGetVartype(sa, &vt);
  EXPECT_EQ(vt, VT_VARIANT);
  LONG lower = -1, upper = -1;
  SafeArrayGetLBound(sa, 1, &lower);
  SafeArrayGetUBound(sa, 1, &upper);
  EXPECT_EQ(lower, 0);
  EXPECT_EQ(upper, 15);
  EXPECT_EQ(SafeArrayGetElemsize(sa), sizeof(VARIANT));
  const auto* records = static_cast<const MisrPageRecord*>(sa->pvData);
  EXPECT_EQ(SysStringLen(records[1].data), 512u);
  EXPECT_EQ(std::wstring(records[1].firstLine), L"2110");
  EXPECT_EQ(records[1].dataSize, 256);
  EXPECT_EQ(records[1].section, kFlashSectionPacket26);
  std::string text;
  // The first 8 characters decode to the page's first 4 bytes, two characters per byte.
  for (UINT i = 0; i < 8; ++i) text += static_cast<char>(records[0].data[i]);
  std::vector<uint8_t> head;
  ASSERT_EQ(FlashUtil::HexToBytes(text, head), 0);
  EXPECT_EQ(head, std::vector<uint8_t>(pages[0].Bytes().begin(), pages[0].Bytes().begin() + 4));

  // An empty page list still yields a valid array.
  MisrPageArray empty(PageList{});
  EXPECT_TRUE(empty.Valid());
}

}  // namespace
}  // namespace orvik::flash
