#pragma once
// Results of the external-flash library's exports: 0 for success, 101..114 for failures.
// The texts that go with them belong to the front end.
#include <cstdint>

namespace orvik::extflash {

enum ArdoResult : int {
  kArdoOk = 0,
  kArdoParametersNotSet = 101,       // slave selection or parameter write failed
  kArdoNoCommunication = 102,        // entering ISP mode failed, or no DDC device found
  kArdoUnknownVariant = 103,         // variant letter other than 'c' and 'm'
  kArdoUnknownFlash = 104,           // flash chip not recognised
  kArdoAddressingUnsupported = 105,  // flash addressing type not supported
  kArdoEraseIncomplete = 106,        // erase did not complete
  kArdoLoaderSilent = 107,           // the uploaded loader does not answer
  kArdoLoaderImageUnusable = 108,    // loader image missing or not usable
  kArdoLoaderTimeout = 109,          // a loader message or reply timed out
  kArdoProgramFailed = 110,          // programming failed
  kArdoVerifyFailed = 111,           // verify or blank check found a difference; block refused ten times
  kArdoLibraryUnavailable = 112,     // register access library not usable, or no device "QZ_4418"
  kArdoHexFileNotFound = 113,
  kArdoHexFileUnusable = 114,
};

}  // namespace orvik::extflash
