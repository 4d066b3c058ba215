#pragma once
// One I2C transfer as the master asks for it and as it came out.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvik::bench {

enum class TransferKind : uint32_t {
  Write = 1,       // start, address+W, bytes, stop
  Read = 2,        // start, address+R, bytes, stop
  WriteRead = 3,   // start, address+W, bytes, repeated start, address+R, bytes, stop
  WriteWrite = 4,  // start, address+W, bytes, repeated start, address+W, bytes, stop
  Note = 5,        // not a transfer: a text in the log
};

enum class Outcome : uint32_t {
  Ok = 0,
  NackAddress = 1,  // an address byte was not acknowledged
  NackData = 2,     // a written byte was not acknowledged (index = data byte)
  ShortRead = 3,    // the read ended early (index = bytes delivered)
  Refused = 4,      // the master refused the request before touching the wire
};

// Flags of a finished transfer.
enum TransferFlag : uint32_t {
  FlagDropped = 1u << 0,    // acknowledged, but the chip never saw it
  FlagCorrupted = 1u << 1,  // read data altered on the way
  FlagFaulted = 1u << 2,    // at least one armed fault fired
};

struct TransferRequest {
  TransferKind kind = TransferKind::Write;
  uint8_t address = 0;           // 7-bit
  std::vector<uint8_t> write;    // Write, WriteRead, WriteWrite: first segment
  std::vector<uint8_t> write2;   // WriteWrite: segment after the repeated start
  size_t readLength = 0;         // Read, WriteRead
  uint32_t bitrate = 100000;     // bit/s for the wire time
  uint32_t addressWidth = 0;     // subaddress length the master announced (log only)
  bool addressWidthSet = false;  // announced since the handle's previous transfer (log only)
};

struct TransferResult {
  Outcome outcome = Outcome::Ok;
  size_t index = 0;           // see Outcome
  std::vector<uint8_t> read;  // bytes delivered to the master
  uint32_t flags = 0;
  bool Ok() const { return outcome == Outcome::Ok; }
};

const char* TransferKindName(TransferKind kind);
const char* OutcomeName(Outcome outcome);

}  // namespace orvik::bench
