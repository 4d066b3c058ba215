#include "result_codes.h"

namespace orvik::regaccess {
namespace {

// One row per code, in code order; the spelling is part of the interface (callers compare
// and show it).
constexpr const char* kTexts[] = {
    /* kNoError                */ "No Errors",
    /* kConfigurationMissing   */ "Configuration file missing, unreadable or without an entry",
    /* kUnknownBusmaster       */ "Unknown busmaster in configuration file'",
    /* kUnknownProtocol        */ "Unknown protocol in configuration file",
    /* kInvalidDevice          */ "Unknown device referrence in configuration file",
    /* kUnknownRegister        */ "Unknown register name",
    /* kIllegalId              */ "Illegal ID number",
    /* kAccessViolation        */ "Attempt to violate the access of a register",
    /* kBufferSizeMismatch     */ "The size of the given buffer does not match the register size",
    /* kI2cTransmissionError   */ "I2C transmission error",
    /* kI2cTransferFailed      */ "I2C transfer failed",
    /* kOutOfMemory            */ "Out of memory",
    /* kMultipleInitialisation */ "Multiple initialisation",
    /* kNotInitialized         */ "The module was not initialized",
    /* kNoRegisterAddress      */ "No register address available",
    /* kNoDriver               */ "No device driver available",
    /* kTransmissionError      */ "Transmission error occured",
    /* kInvalidRegisterHandle  */ "Invalid register handle",
    /* kInvalidParameter       */ "Invalid Parameter",
};
constexpr const char* kUnknown = "Unknown error";
constexpr int kCount = sizeof kTexts / sizeof kTexts[0];
static_assert(kCount == kInvalidParameter + 1, "one text per result code");

}  // namespace

const char* ErrorText(int code) {
  return code >= kNoError && code < kCount ? kTexts[code] : kUnknown;
}

}  // namespace orvik::regaccess
