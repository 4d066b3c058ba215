#pragma once
// The library's result codes (`RegisterAccessError`); texts in error_texts.h.

namespace vexapi {

enum ResultCode : int {
  kNoError = 0,
  kConfigurationMissing = 1,  // no usable [Devices] entry / database not found
  kUnknownBusmaster = 2,
  kInvalidDevice = 4,  // unusable device handle or device name
  kUnknownRegister = 5,
  kNotInitialized = 13,
  kNoRegisterAddress = 14,
  kNoDriver = 15,  // no busmaster or no bus driver
  kTransmissionError = 16,
  kInvalidRegisterHandle = 17,
  kInvalidParameter = 18,  // a fault was caught
};

}  // namespace vexapi
