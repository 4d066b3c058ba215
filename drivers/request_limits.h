// Limits the frame puts on one request so that a single caller cannot hold the port mutex
// for minutes or reach beyond what the hardware carries.
#pragma once

#include <stdint.h>

namespace orvik::drivers {

// Largest byte count of either buffer of a single-master transfer (at 1 bit/s even this
// is a day on the wire, but at the usual rates it is a few seconds at most).
constexpr uint32_t kMaxSingleMasterLength = 128 * 1024;
// Longest clock stretching a slave is allowed; larger time-outs are cut to it.
constexpr uint32_t kMaxStretchTimeoutMs = 10000;
// The multimaster adapter takes each byte count as one byte, and 7-bit addresses only.
constexpr uint32_t kMaxMultiMasterCount = 255;
constexpr uint32_t kMaxMultiMasterAddress = 0x7F;
// The bus trace sends three parameter bytes from the first buffer.
constexpr uint32_t kTraceParameterBytes = 3;
// Printer ports looked at when a caller names a port base of its own.
constexpr uint32_t kPrinterPortsChecked = 8;

}  // namespace orvik::drivers
