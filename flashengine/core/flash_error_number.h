#pragma once
// Result numbers of the engine (`FlashErrorNumber`, 0 = no error) that the engine core
// gives.  The message texts belong to the engine's string table.
namespace orvik::flash::flash_error {
constexpr int kNone = 0;
constexpr int kMisrLibraryNotLoaded = 1;
constexpr int kSectionUndefined = 2;
constexpr int kFlashStateUndefined = 3;
constexpr int kMisrNotCalculated = 5;
constexpr int kInternalError = 6;
constexpr int kCrcFileRead = 8;
constexpr int kCrcFileWrite = 9;
constexpr int kTaskUndefined = 10;
constexpr int kMisrLengthDiffers = 11;
constexpr int kMisrsNotEqual = 12;
constexpr int kStringConversion = 13;
constexpr int kHexFileOpen = 22;
constexpr int kHexFileParse = 23;
constexpr int kHexFileTooLarge = 24;
constexpr int kNoFileName = 62;
constexpr int kDebugLoggingNotAllowed = 63;
constexpr int kSectorRange = 64;
constexpr int kAddressRange = 65;
constexpr int kLogLevelUndefined = 66;
constexpr int kDeviceTypeUndefined = 67;
constexpr int kModeByteViolation = 69;
constexpr int kCrcFileAccessDenied = 70;
constexpr int kCrcFileRemove = 72;
constexpr int kNotSupportedByDevice = 77;
constexpr int kActivityUndefined = 78;
}  // namespace orvik::flash::flash_error
