#pragma once
// `FlashErrorNumber`: every result number of the engine (0 = no error), the one list that
// the engine's files and its tests name.  The message text of number n is string n + 100
// of the engine's string table, except where ErrorMessageId below says other.

#include <cstdint>

namespace orvik::flash {

namespace flash_error {
enum FlashErrorNumber : std::int32_t {
  kNone = 0,
  kMisrLibraryNotLoaded = 1,
  kSectionUndefined = 2,
  kFlashStateUndefined = 3,
  kMisrNotCalculable = 4,
  kMisrNotCalculated = 5,
  kInternalError = 6,  // also a call that re-enters a busy object
  kMirellTypeUndefined = 7,
  kCrcFileRead = 8,
  kCrcFileWrite = 9,
  kTaskUndefined = 10,
  kMisrLengthDiffers = 11,
  kMisrsNotEqual = 12,
  kStringConversion = 13,
  kVexInitFailed = 14,
  kVexFreeFailed = 15,
  kDeviceSettingsFailed = 16,
  kBusWrite = 17,  // a message was not written completely
  kBusRead = 18,   // nothing was read
  kSetParametersFailed = 19,
  kGetParametersFailed = 20,
  kHexFileOpen = 22,
  kHexFileParse = 23,
  kHexFileTooLarge = 24,
  kHexFileDoesNotFit = 25,
  kUnsupportedPcPort = 26,
  kUnsupportedInterface = 27,
  kInvalidCombination = 28,
  kNoNextInterface = 29,
  kDatabaseNotFound = 30,
  kDatabaseNotCreated = 31,
  kDatabaseEntriesMissing = 32,
  kDatabaseWriteFailed = 33,
  kEraseFailed = 50,  // EraseFlash: some section failed
  kEraseProgramFailed = 51,
  kEraseCharacterFailed = 52,
  kErasePacket26Failed = 53,
  kEraseTestFailed = 54,
  kVerifyErasedFailed = 55,  // VerifyErasedFlash: some section failed
  kVerifyNotPossible = 56,   // written-state check without parsed data
  kWriteFailed = 57,
  kNoParsedData = 58,  // write or dump without parsed data
  kWriteSectionFailed = 59,
  kVerifyWrittenFailed = 60,  // VerifyWrittenFlash: some section failed
  kMisrLength = 61,           // the chip answered, but not with 16 bytes
  kNoFileName = 62,
  kDebugLoggingNotAllowed = 63,
  kSectorRange = 64,
  kAddressRange = 65,
  kLogLevelUndefined = 66,
  kDeviceTypeUndefined = 67,
  kUnknownError = 68,
  kModeByteViolation = 69,
  kCrcFileAccessDenied = 70,
  kDatabaseAccessDenied = 71,
  kCrcFileRemove = 72,
  kDumpFileCreate = 73,
  kDumpFileWrite = 74,
  kVexNotLoaded = 75,
  kNotExecuted = 76,  // a section that was not handled
  kNotSupportedByDevice = 77,
  kActivityUndefined = 78,
  kInterfaceRefused = 79,  // the method's interface is not allowed for the selected type
  kEnterIspFailed = 81,    // ROM: the ISP status after entering is not "in ISP"
  kPulseWidth = 82,        // ROM: the pulse width read back differs
  kLeaveIspFailed = 83,    // ROM: the ISP status after leaving still shows bits 7..5
};
}  // namespace flash_error

using flash_error::FlashErrorNumber;

// Where the message text of each FlashErrorNumber lies in the engine's string table
// (entries 100..165, no entry 121).  Numbers without an entry get the fallback text
// "Function GetErrorMessage is not implemented for error number %i.".
constexpr unsigned kFirstErrorMessageId = 100;
constexpr unsigned kLastErrorMessageId = 165;
constexpr const char* kErrorMessageFallback =
    "Function GetErrorMessage is not implemented for error number %i.";

// The string-table entry of `number`, or 0 when it has none.
unsigned ErrorMessageId(std::int32_t number);

}  // namespace orvik::flash
