/*
 * Maps the library's result codes to fixed texts through a table indexed by code. The
 * static_assert ties the table to exactly the 19 codes 0 to 18, so adding a code means adding a
 * row.
 */
#include "error_texts.h"

namespace vexapi {
namespace {

// One row per code; the spelling is part of the interface (callers compare and show it).
constexpr const char* kTexts[] = {
    /*  0 */ "No Errors",
    /*  1 */ "Configuration file missing, unreadable or without an entry",
    /*  2 */ "Unknown busmaster in configuration file'",
    /*  3 */ "Unknown protocol in configuration file",
    /*  4 */ "Unknown device referrence in configuration file",
    /*  5 */ "Unknown register name",
    /*  6 */ "Illegal ID number",
    /*  7 */ "Attempt to violate the access of a register",
    /*  8 */ "The size of the given buffer does not match the register size",
    /*  9 */ "I2C transmission error",
    /* 10 */ "I2C transfer failed",
    /* 11 */ "Out of memory",
    /* 12 */ "Multiple initialisation",
    /* 13 */ "The module was not initialized",
    /* 14 */ "No register address available",
    /* 15 */ "No device driver available",
    /* 16 */ "Transmission error occured",
    /* 17 */ "Invalid register handle",
    /* 18 */ "Invalid Parameter",
};
constexpr const char* kUnknown = "Unknown error";
constexpr int kCount = sizeof kTexts / sizeof kTexts[0];
static_assert(kCount == 19, "codes 0..18");

}  // namespace

const char* ErrorText(int code) {
  // Negative codes and codes from 19 upward give "Unknown error", so the result is always a
  // static, non-null text.
  return code >= 0 && code < kCount ? kTexts[code] : kUnknown;
}

}  // namespace vexapi
