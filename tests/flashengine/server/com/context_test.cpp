// The engine context behind "Flash.Sela" as a client sees it: error texts, type
// selection and the interface-kind check, default delays, and the method frame's log
// lines, outputs and re-entry guard.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine_test_support.h"
#include "flash_error_number.h"

namespace orvik::test {
namespace {

using flash::FlashErrorNumber;

// Each number's text; the number and its name in the engine's one list stand side by side.
const struct {
  int number;
  FlashErrorNumber name;
  const char* text;
} kMessages[] = {
    {0, FlashErrorNumber::kNone, "No errors occurred."},
    {1, FlashErrorNumber::kMisrLibraryNotLoaded, "Errors occurred when loading the MISR.dll."},
    {2, FlashErrorNumber::kSectionUndefined, "The section to calculate the MISR is undefined."},
    {3, FlashErrorNumber::kFlashStateUndefined, "The Flash status of the device is undefined."},
    {4, FlashErrorNumber::kMisrNotCalculable, "The MISR cannot be calculated due to previous errors."},
    {5, FlashErrorNumber::kMisrNotCalculated, "The MISR is not calculated correctly."},
    {6, FlashErrorNumber::kInternalError, "An internal error has occurred."},
    {7, FlashErrorNumber::kMirellTypeUndefined, "The Mirell type is undefined."},
    {8, FlashErrorNumber::kCrcFileRead, "Unable to read the MISR from the CRC-file."},
    {9, FlashErrorNumber::kCrcFileWrite, "Unable to write the MISR to the CRC-file."},
    {10, FlashErrorNumber::kTaskUndefined, "The task to execute is undefined."},
    {11, FlashErrorNumber::kMisrLengthDiffers,
     "Unable to compare the MISRs correctly because they differ in length."},
    {12, FlashErrorNumber::kMisrsNotEqual, "The MISRs are not equal."},
    {13, FlashErrorNumber::kStringConversion, "Unable to convert string to byte array."},
    {14, FlashErrorNumber::kVexInitFailed, "Errors occurred when loading the VEX library."},
    {15, FlashErrorNumber::kVexFreeFailed, "Errors occurred when unloading the VEX library."},
    {16, FlashErrorNumber::kDeviceSettingsFailed,
     "Errors occurred when loading the device settings into VEX."},
    {17, FlashErrorNumber::kBusWrite,
     "Errors occurred when writing information to the device (I2C transmission error)."},
    {18, FlashErrorNumber::kBusRead,
     "Errors occurred when reading information from the device (I2C transmission error)."},
    {19, FlashErrorNumber::kSetParametersFailed,
     "Errors occurred when setting the new I2C communication interface settings in VEX."},
    {20, FlashErrorNumber::kGetParametersFailed,
     "Errors occurred when retrieving the current I2C communication interface settings from VEX."},
    {22, FlashErrorNumber::kHexFileOpen, "Unable to read the hex-file because it cannot be opened."},
    {23, FlashErrorNumber::kHexFileParse,
     "Errors occurred during parsing the hex-file. This error is caused by incorrect hexfile data."},
    {24, FlashErrorNumber::kHexFileTooLarge, "The hex-file is too large for the selected MCM device type."},
    {25, FlashErrorNumber::kHexFileDoesNotFit,
     "The hex-file does not fit into the selected MCM device type."},
    {26, FlashErrorNumber::kUnsupportedPcPort, "The selected PC Port is not valid."},
    {27, FlashErrorNumber::kUnsupportedInterface,
     "The selected I2C communication interface is not available on this system."},
    {28, FlashErrorNumber::kInvalidCombination,
     "The combination of PC port and bit rate is not valid for the selected I2C communication interface."},
    {29, FlashErrorNumber::kNoNextInterface,
     "The last I2C communication interface was already returned, so no next interface can be found."},
    {30, FlashErrorNumber::kDatabaseNotFound, "The device database file (devices.cfg) cannot be found."},
    {31, FlashErrorNumber::kDatabaseNotCreated, "The device database file (devices.cfg) cannot be created."},
    {32, FlashErrorNumber::kDatabaseEntriesMissing,
     "Unable to read all required entries from the device database file (device.cfg)."},
    {33, FlashErrorNumber::kDatabaseWriteFailed,
     "Unable to write the default required entries into the device database file (devices.cfg)."},
    {50, FlashErrorNumber::kEraseFailed, "Errors occurred when erasing the entire Flash memory."},
    {51, FlashErrorNumber::kEraseProgramFailed,
     "Errors occurred when erasing the Program flash memory section."},
    {52, FlashErrorNumber::kEraseCharacterFailed,
     "Errors occurred when erasing the Character flash memory section."},
    {53, FlashErrorNumber::kErasePacket26Failed,
     "Errors occurred when erasing the Packet26 flash memory section."},
    {54, FlashErrorNumber::kEraseTestFailed, "Errors occurred when erasing the Test flash memory section."},
    {55, FlashErrorNumber::kVerifyErasedFailed, "Errors occurred when verifying the erased flash memory."},
    {56, FlashErrorNumber::kVerifyNotPossible, "The verify action cannot be executed."},
    {57, FlashErrorNumber::kWriteFailed, "Error occurred during writing the flash memory."},
    {58, FlashErrorNumber::kNoParsedData, "The hex-file is incorrect or no hex-file is loaded correctly."},
    {59, FlashErrorNumber::kWriteSectionFailed, "Errors occurred during writing a flash memory section."},
    {60, FlashErrorNumber::kVerifyWrittenFailed,
     "Errors occurred during verifying the written flash memory."},
    {61, FlashErrorNumber::kMisrLength, "Errors occurred during reading the MISR from the device."},
    {62, FlashErrorNumber::kNoFileName, "No filename is provided."},
    {63, FlashErrorNumber::kDebugLoggingNotAllowed, "The debug logging level is not allowed."},
    {64, FlashErrorNumber::kSectorRange,
     "Incorrect sector range: start sector should be less or equal as end sector."},
    {65, FlashErrorNumber::kAddressRange,
     "Incorrect address range: start address should be less or equal as end address."},
    {66, FlashErrorNumber::kLogLevelUndefined, "The logging level is undefined."},
    {67, FlashErrorNumber::kDeviceTypeUndefined, "The MCM device type is undefined."},
    {68, FlashErrorNumber::kUnknownError, "An unknown error has occurred."},
    {69, FlashErrorNumber::kModeByteViolation, "The provided Mode byte contains a violation."},
    {70, FlashErrorNumber::kCrcFileAccessDenied, "Unable to write in CRC file (Permission Denied)."},
    {71, FlashErrorNumber::kDatabaseAccessDenied,
     "Unable to write to the file Devices.cfg (Permission Denied)."},
    {72, FlashErrorNumber::kCrcFileRemove, "Unable to remove the CRC file (Permission Denied)."},
    {73, FlashErrorNumber::kDumpFileCreate, "Unable to create the dumpfile."},
    {74, FlashErrorNumber::kDumpFileWrite, "Unable to write to the dumpfile."},
    {75, FlashErrorNumber::kVexNotLoaded, "Errors occurred when loading the vexapi32.dll."},
    {76, FlashErrorNumber::kNotExecuted, "The result is not valid because this action was not executed."},
    {77, FlashErrorNumber::kNotSupportedByDevice, "The selected device does not support this functionality."},
    {78, FlashErrorNumber::kActivityUndefined, "The activity is undefined."},
    {79, FlashErrorNumber::kInterfaceRefused, "The selected interface does not support this functionality."},
    {81, FlashErrorNumber::kEnterIspFailed, "Errors occurred when entering ISP."},
    {82, FlashErrorNumber::kPulseWidth, "Errors occurred when setting the programming pulse width."},
};

// Runs GetErrorMessage and turns the BSTR into ANSI text through Bstr::Text, which frees it when
// it goes out of scope. It uses EXPECT rather than ASSERT so a failing number does not stop the
// loop. A null text comes back as an empty string, so the caller's comparison fails as well.
std::string Message(IGeneric* generic, int number) {
  Bstr text;
  EXPECT_EQ(generic->GetErrorMessage(number, &text), S_OK);
  EXPECT_NE(text.Get(), nullptr);
  return text.Text();
}

// For each row, it first checks that the enumerator equals the literal number, so the list and the
// enumeration cannot drift apart. It then compares the engine's text character for character. The
// streamed number names the row that failed.
TEST(ErrorMessages, EveryNumberHasItsText) {
  Engine engine;
  ASSERT_EQ(engine.created, S_OK);
  for (const auto& m : kMessages) {
    EXPECT_EQ(m.name, m.number);
    EXPECT_EQ(Message(engine.generic, m.name), m.text) << m.number;
  }
}

// These probes cover numbers with no row in the table: the gaps at 21, 34 to 49 and 80, the value
// 83 just past the last entry, a negative number and a very large one. Each gets one sentence with
// its own number in it; 21, for example, gives "...error number 21.".
TEST(ErrorMessages, NumbersWithoutTextGetTheFallback) {
  Engine engine;
  ASSERT_EQ(engine.created, S_OK);
  for (int n : {21, 34, 49, 80, 83, -1, 100000}) {
    EXPECT_EQ(Message(engine.generic, n),
              "Function GetErrorMessage is not implemented for error number " + std::to_string(n) + ".");
  }
}

// No type has been set here, yet the object reports family 1 and result 0. SetMcmType(3) in the
// later tests also gives family 1, so a working type is already in force at creation. The version
// string is compared literally.
TEST(Context, NewObjectIsFlashFamilyWithTypeThree) {
  Engine engine;
  ASSERT_EQ(engine.created, S_OK);
  int family = -1, result = -1;
  ASSERT_EQ(engine.generic->GetMcmDeviceInterface(&family, &result), S_OK);
  EXPECT_EQ(family, 1);
  EXPECT_EQ(result, 0);
  Bstr version;
  ASSERT_EQ(engine.generic->FileVersionGet(&version), S_OK);
  EXPECT_EQ(version.Text(), "4.1.0");
}

// Each rejected type still returns S_OK as its HRESULT and reports the refusal only through
// result. The rejection clears the family to 0. After that, a flash method refuses with
// kInterfaceRefused but still hands back its MISR output as an empty, non-null BSTR.
TEST(Context, UnsupportedTypeLeavesNoFamily) {
  Engine engine;
  ASSERT_EQ(engine.created, S_OK);
  for (int type : {0, 22, -3}) {
    int result = -1, family = -1;
    ASSERT_EQ(engine.generic->SetMcmType(type, &result), S_OK);
    EXPECT_EQ(result, FlashErrorNumber::kDeviceTypeUndefined) << type;
    // The HRESULT and result of this call are not checked; only the family it reports matters
    // here.
    engine.generic->GetMcmDeviceInterface(&family, &result);
    EXPECT_EQ(family, 0);
    Bstr misr;
    ASSERT_EQ(engine.selaIII->EraseFlashProgram(0, VARIANT_FALSE, &misr, &result), S_OK);
    EXPECT_EQ(result, FlashErrorNumber::kInterfaceRefused);
    ASSERT_NE(misr.Get(), nullptr) << "an output that was not filled is an empty string";
    EXPECT_EQ(SysStringLen(misr.Get()), 0u);
  }
  // Selecting type 3 after the rejections brings family 1 back, so a refused type does not leave
  // the object stuck without a family.
  int result = -1;
  engine.generic->SetMcmType(3, &result);
  EXPECT_NE(result, FlashErrorNumber::kDeviceTypeUndefined);
  int family = -1;
  engine.generic->GetMcmDeviceInterface(&family, &result);
  EXPECT_EQ(family, 1);
}

// Type 18 is accepted and gives family 2. A flash-family method such as WriteFlashProgram is then
// refused. Going back to type 3 gives family 1, so the selection switches in both directions.
TEST(Context, RomTypeSelectsTheRomInterface) {
  Engine engine;
  ASSERT_EQ(engine.created, S_OK);
  int result = -1, family = -1;
  ASSERT_EQ(engine.generic->SetMcmType(18, &result), S_OK);
  EXPECT_NE(result, FlashErrorNumber::kDeviceTypeUndefined);
  EXPECT_NE(result, FlashErrorNumber::kNotSupportedByDevice);
  engine.generic->GetMcmDeviceInterface(&family, &result);
  EXPECT_EQ(family, 2);
  Bstr misr;
  engine.selaIII->WriteFlashProgram(0, &misr, &result);
  EXPECT_EQ(result, FlashErrorNumber::kInterfaceRefused) << "the flash interface is refused for a ROM type";
  engine.generic->SetMcmType(3, &result);
  engine.generic->GetMcmDeviceInterface(&family, &result);
  EXPECT_EQ(family, 1);
}

// SetMirellType rejects 0 the way SetMcmType rejects unsupported types: the family drops to 0.
// Mirell type 3 is accepted without either undefined-type error and brings family 1 back.
TEST(Context, MirellTypes) {
  Engine engine;
  ASSERT_EQ(engine.created, S_OK);
  int result = -1, family = -1;
  engine.generic->SetMirellType(0, &result);
  EXPECT_EQ(result, FlashErrorNumber::kMirellTypeUndefined);
  engine.generic->GetMcmDeviceInterface(&family, &result);
  EXPECT_EQ(family, 0);
  engine.generic->SetMirellType(3, &result);
  EXPECT_NE(result, FlashErrorNumber::kMirellTypeUndefined);
  EXPECT_NE(result, FlashErrorNumber::kDeviceTypeUndefined);
  engine.generic->GetMcmDeviceInterface(&family, &result);
  EXPECT_EQ(family, 1);
}

// DelayDefaultGet gives a delay and its unit as a power of ten. For example, {1, 1, 0, 400, -3}
// means 400 ms, and {18, 3, 0, 101, -6} means 101 µs. One engine serves every row, so the rows
// also show that the type passed in does not depend on the selected type.
TEST(Context, DefaultDelays) {
  Engine engine;
  ASSERT_EQ(engine.created, S_OK);
  struct Case {
    // These are the type and activity passed in, the expected result, and the expected delay and
    // power.
    int type, activity, result, delay, power;
  } cases[] = {
      {2, 3, 0, 1, -3},  // types 1 and 2 report the 1 ms write delay
      {1, 3, 0, 1, -3},
      {8, 3, 0, 2, -3},  // type 8 reports 2 ms
      {3, 3, 0, 2, -3},
      {1, 1, 0, 400, -3},
      {3, 2, 0, 10, -3},
      {3, 0, 0, 0, -3},
      {3, 4, FlashErrorNumber::kActivityUndefined, 0, -3},  // from the device: power set, delay 0
      {18, 3, 0, 101, -6},                                  // the ROM family in microseconds
  };
  for (const Case& c : cases) {
    // Both outputs start at 77, so a row that expects 0 proves the call wrote 0 and did not just
    // leave the variable alone. This matters for the activity-4 row, whose result is an error but
    // whose outputs are still written.
    short delay = 77, power = 77;
    int result = -1;
    ASSERT_EQ(engine.generic->DelayDefaultGet(c.type, c.activity, &delay, &power, &result), S_OK);
    EXPECT_EQ(result, c.result) << c.type << "/" << c.activity;
    EXPECT_EQ(delay, c.delay) << c.type << "/" << c.activity;
    EXPECT_EQ(power, c.power) << c.type << "/" << c.activity;
  }
  // Refused before any device is asked: the outputs stay the caller's.
  for (auto c : {std::make_pair(3, 5), std::make_pair(0, 3), std::make_pair(22, 1)}) {
    // These also start at 77, but here they must stay 77. The refusal below happens before any
    // output is written, unlike the activity-4 row above.
    short delay = 77, power = 77;
    int result = -1;
    engine.generic->DelayDefaultGet(c.first, c.second, &delay, &power, &result);
    // The pair (3, 5) has a valid type and an unknown activity, so it gives kActivityUndefined.
    // The pairs (0, 3) and (22, 1) fail on the type first and give kDeviceTypeUndefined.
    EXPECT_EQ(result,
              c.first == 3 ? FlashErrorNumber::kActivityUndefined : FlashErrorNumber::kDeviceTypeUndefined);
    EXPECT_EQ(delay, 77);
    EXPECT_EQ(power, 77);
  }
  // The selected type is not touched.
  int family = -1, result = -1;
  // Querying delays for types 1, 2, 8 and 18 leaves the selected type in place, and it still
  // reports family 1.
  engine.generic->GetMcmDeviceInterface(&family, &result);
  EXPECT_EQ(family, 1);
}

// Both forms of a missing name give kNoFileName while the HRESULT stays S_OK: a null BSTR pointer,
// and an empty string. The second argument, false in one call and true in the other, does not
// change this.
TEST(Frame, SelectHexFileWithoutNameGives62) {
  Engine engine;
  ASSERT_EQ(engine.created, S_OK);
  int result = -1;
  ASSERT_EQ(engine.generic->SelectHexFile(nullptr, VARIANT_FALSE, &result), S_OK);
  EXPECT_EQ(result, FlashErrorNumber::kNoFileName);
  Bstr empty(L"");
  ASSERT_EQ(engine.generic->SelectHexFile(&empty, VARIANT_TRUE, &result), S_OK);
  EXPECT_EQ(result, FlashErrorNumber::kNoFileName);
}

// Type 0 clears the family, so the method below is refused. With logging at level 1, the frame
// still writes three lines: a start line with the arguments, a finish line with the error number
// and its text, and the MISR line.
TEST(Frame, WrongFamilyLogsStartEndAndEmptyMisr) {
  Engine engine;
  ASSERT_EQ(engine.created, S_OK);
  int result = -1;
  engine.generic->SetMcmType(0, &result);
  ASSERT_EQ(engine.generic->SetLogging(1, &result), S_OK);
  EXPECT_EQ(result, 0);
  Bstr misr;
  engine.selaIII->EraseFlashProgram(5, 1, &misr, &result);  // a VARIANT_BOOL of 1 is true
  EXPECT_EQ(result, FlashErrorNumber::kInterfaceRefused);
  EXPECT_TRUE(LogHas("Start execution of EraseFlashProgram (Delay: 5, BlankCheck: TRUE)"));
  EXPECT_TRUE(
      LogHas("EraseFlashProgram finished with errorcode 79: The selected interface does not support this "
             "functionality."));
  // The text "MISR: " with nothing after it is how the empty MISR output appears in the log.
  EXPECT_TRUE(LogHas("MISR: "));
}

// The Zenth EnterISP is refused on a fresh object. Unlike EraseFlashProgram above, the log's last
// line is the start line, with no finish or MISR line after it. The elapsed time it reports is
// still a small, non-negative value.
TEST(Frame, ShortFrameRefusedWritesOnlyTheStartLine) {
  Engine engine;
  ASSERT_EQ(engine.created, S_OK);
  int result = -1;
  engine.generic->SetLogging(1, &result);
  ASSERT_EQ(engine.selaZenth->EnterISP(&result), S_OK);
  EXPECT_EQ(result, FlashErrorNumber::kInterfaceRefused);
  // LogTexts has already dropped the time stamps, so the whole text can be compared.
  const std::vector<std::string> texts = LogTexts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), "Start execution of EnterISP");
  long elapsed = -1;
  ASSERT_EQ(engine.generic->GetElapsedTime(&elapsed), S_OK);
  EXPECT_GE(elapsed, 0);
  EXPECT_LT(elapsed, 1000);
}

// GetElapsedTime keeps the duration of the last timed method. Untimed calls such as SetMcmType
// leave it as it was, and the next timed call replaces it.
TEST(Frame, ElapsedTimeIsThatOfTheLastTimedMethod) {
  Engine engine;
  ASSERT_EQ(engine.created, S_OK);
  int result = -1;
  // EnterISP waits its delay after the entry message: a timed call of at least 300 ms.
  ASSERT_EQ(engine.selaIII->EnterISP(300, &result), S_OK);
  ASSERT_EQ(result, 0);
  long elapsed = 0;
  engine.generic->GetElapsedTime(&elapsed);
  EXPECT_GE(elapsed, 300);
  EXPECT_LT(elapsed, 5000);
  const long timed = elapsed;
  engine.generic->SetMcmType(3, &result);  // untimed
  engine.generic->GetElapsedTime(&elapsed);
  EXPECT_EQ(elapsed, timed);
  // A 1 ms EnterISP overwrites the earlier value of at least 300 ms with one below 300. This shows
  // the value is replaced, not added to.
  engine.selaIII->EnterISP(1, &result);
  engine.generic->GetElapsedTime(&elapsed);
  EXPECT_LT(elapsed, 300);
}

// The value 2 for IncludeTest prints as TRUE, just as VARIANT_TRUE (-1) does for BlankCheck. Only
// 0 prints as FALSE.
TEST(Frame, SwitchesPrintAsTrueForAnyNonZeroValue) {
  Engine engine;
  ASSERT_EQ(engine.created, S_OK);
  int result = -1;
  engine.generic->SetLogging(1, &result);
  Bstr results, misrs;
  engine.selaIII->EraseFlash(7, VARIANT_TRUE, 0, &results, &misrs, &result);
  engine.selaIII->VerifyErasedFlash(8, 2, &results, &misrs, &result);
  EXPECT_TRUE(LogHas("Start execution of EraseFlash (Delay: 7, BlankCheck: TRUE, IncludeTest: FALSE)"));
  EXPECT_TRUE(LogHas("Start execution of VerifyErasedFlash (Delay: 8, IncludeTest: TRUE)"));
}

// The percent signs and %s/%i sequences come out exactly as given, so WriteLogline does not treat
// the line as a format string.
TEST(Frame, UserLinesAreWrittenUnchanged) {
  Engine engine;
  ASSERT_EQ(engine.created, S_OK);
  int result = -1;
  engine.generic->SetLogging(1, &result);
  Bstr line(L"ORVIK %s %i 100%");
  ASSERT_EQ(engine.generic->WriteLogline(&line, &result), S_OK);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(LogTexts().back(), "ORVIK %s %i 100%");
}

// Deleting Flash.log first means an absent file proves this engine never created it. The engine is
// fresh and SetLogging is never called, so no logging level is set. GetFileAttributesA returns
// INVALID_FILE_ATTRIBUTES when the file does not exist.
TEST(Frame, LevelZeroWritesNothing) {
  RemoveFile(InExeDir("Flash.log"));
  Engine engine;
  ASSERT_EQ(engine.created, S_OK);
  int result = -1;
  engine.generic->SetMcmType(3, &result);
  Bstr line(L"not written");
  engine.generic->WriteLogline(&line, &result);
  EXPECT_EQ(GetFileAttributesA(InExeDir("Flash.log").c_str()), INVALID_FILE_ATTRIBUTES);
}

// The switch set with VARIANT_FALSE reads back as 0 in MessageBoxesEnabled, and both calls report
// result 0.
TEST(Frame, MessageBoxSwitchRoundTrip) {
  Engine engine;
  ASSERT_EQ(engine.created, S_OK);
  int result = -1;
  short enabled = -1;
  ASSERT_EQ(engine.generic->EnableMessageBoxes(VARIANT_FALSE, &result), S_OK);
  EXPECT_EQ(result, 0);
  engine.generic->MessageBoxesEnabled(&enabled, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(enabled, 0);
  engine.generic->EnableMessageBoxes(VARIANT_TRUE, &result);  // -1 reaches the library as 1
  engine.generic->MessageBoxesEnabled(&enabled, &result);
  EXPECT_EQ(enabled, 1);
}

// Unlike the refusals above, which return S_OK and put the error number in result, a null result
// or output pointer fails the call itself with E_POINTER.
TEST(Frame, NullResultPointerIsRefused) {
  Engine engine;
  ASSERT_EQ(engine.created, S_OK);
  EXPECT_EQ(engine.generic->SetLogging(0, nullptr), E_POINTER);
  EXPECT_EQ(engine.selaIII->WriteFlashProgram(0, nullptr, nullptr), E_POINTER);
  EXPECT_EQ(engine.generic->FileVersionGet(nullptr), E_POINTER);
}

}  // namespace
}  // namespace orvik::test
