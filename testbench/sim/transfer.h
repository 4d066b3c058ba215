#pragma once
// One I2C transfer as the master asks for it and as it came out.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvik::bench {

enum class TransferKind : uint32_t {
  kWrite = 1,       // start, address+W, bytes, stop
  kRead = 2,        // start, address+R, bytes, stop
  kWriteRead = 3,   // start, address+W, bytes, repeated start, address+R, bytes, stop
  kWriteWrite = 4,  // start, address+W, bytes, repeated start, address+W, bytes, stop
  kNote = 5,        // not a transfer: a text in the log
};

enum class Outcome : uint32_t {
  kOk = 0,
  kNackAddress = 1,  // an address byte was not acknowledged
  kNackData = 2,     // a written byte was not acknowledged (index = data byte)
  kShortRead = 3,    // the read ended early (index = bytes delivered)
  kRefused = 4,      // the master refused the request before touching the wire
};

// Flags of a finished transfer.
enum TransferFlag : uint32_t {
  kFlagDropped = 1u << 0,    // acknowledged, but the chip never saw it
  kFlagCorrupted = 1u << 1,  // read data altered on the way
  kFlagFaulted = 1u << 2,    // at least one armed fault fired
};

struct TransferRequest {
  TransferKind kind = TransferKind::kWrite;
  uint8_t address = 0;           // 7-bit
  std::vector<uint8_t> write;    // Write, WriteRead, WriteWrite: first segment
  std::vector<uint8_t> write2;   // WriteWrite: segment after the repeated start
  size_t readLength = 0;         // Read, WriteRead
  uint32_t bitrate = 100000;     // bit/s for the wire time
  uint32_t addressWidth = 0;     // subaddress length the master announced (log only)
  bool addressWidthSet = false;  // announced since the handle's previous transfer (log only)
};

struct TransferResult {
  Outcome outcome = Outcome::kOk;
  size_t index = 0;           // see Outcome
  std::vector<uint8_t> read;  // bytes delivered to the master
  uint32_t flags = 0;
  bool Ok() const { return outcome == Outcome::kOk; }
};

const char* TransferKindName(TransferKind kind);
const char* OutcomeName(Outcome outcome);

}  // namespace orvik::bench
