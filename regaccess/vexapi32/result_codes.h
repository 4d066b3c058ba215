#pragma once
// The library's result codes (`RegisterAccessError`) and their texts: each code is declared
// here once, and GetErrorText gives the text of its row.

namespace orvik::regaccess {

enum ResultCode : int {
  kNoError = 0,
  kConfigurationMissing = 1,  // no usable [Devices] entry / database not found
  kUnknownBusmaster = 2,
  kUnknownProtocol = 3,
  kInvalidDevice = 4,  // unusable device handle or device name
  kUnknownRegister = 5,
  kIllegalId = 6,
  kAccessViolation = 7,
  kBufferSizeMismatch = 8,
  kI2cTransmissionError = 9,
  kI2cTransferFailed = 10,
  kOutOfMemory = 11,
  kMultipleInitialisation = 12,
  kNotInitialized = 13,
  kNoRegisterAddress = 14,
  kNoDriver = 15,  // no busmaster or no bus driver
  kTransmissionError = 16,
  kInvalidRegisterHandle = 17,
  kInvalidParameter = 18,  // a fault was caught
};

// The text of a result code 0..18, exactly as callers see it; "Unknown error" for every
// other code.
const char* ErrorText(int code);

}  // namespace orvik::regaccess
