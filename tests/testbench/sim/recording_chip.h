/*
 * Alongside the recording chip, provides helpers that build plain write, plain read and
 * write-then-read requests for one 7-bit address, so tests can state transfers in one call.
 */
#pragma once
// A chip for bus tests: records every event, answers reads with a counter, and can be
// told to refuse its address or a byte.

#include <string>
#include <vector>

#include "bench_chip.h"

namespace orvik::bench::test {

class RecordingChip : public BenchChip {
 public:
  // "S+R" or "S+W" is recorded on a start, "W" plus the decimal value for each written byte, "R"
  // for each read, and "P" on a stop.
  std::vector<std::string> events;
  bool ackAddress = true;
  // An int, so the default -1 matches no byte value and every byte is acknowledged.
  int refuseByte = -1;  // refuse the byte with this value
  // Post-incremented on each read, so successive reads give 0x10, 0x11 and so on, wrapping after
  // 0xFF.
  uint8_t next = 0x10;

  bool OnStart(bool read, uint64_t) override {
    events.push_back(read ? "S+R" : "S+W");
    return ackAddress;
  }
  bool OnWrite(uint8_t b) override {
    events.push_back("W" + std::to_string(b));
    return b != refuseByte;
  }
  uint8_t OnRead() override {
    events.push_back("R");
    return next++;
  }
  void OnStop(uint64_t) override { events.push_back("P"); }
  std::string Model() const override { return "recorder"; }
  std::string Info() const override { return ""; }
  size_t ReadMemory(const std::string&, size_t, uint8_t*, size_t) const override { return 0; }
  size_t WriteMemory(const std::string&, size_t, const uint8_t*, size_t) override { return 0; }
  // Only area "mem" accepts a stuck fault, which lets bus tests see whether a stuck rule was
  // handed on to the chip.
  bool ArmStuck(const std::string& area, size_t, uint32_t, bool) override { return area == "mem"; }
  bool SetState(const std::string&, uint64_t, uint64_t) override { return false; }
};

inline TransferRequest WriteOf(uint8_t address, std::vector<uint8_t> bytes) {
  TransferRequest r;
  r.kind = TransferKind::kWrite;
  r.address = address;
  r.write = std::move(bytes);
  return r;
}

inline TransferRequest ReadOf(uint8_t address, size_t n) {
  TransferRequest r;
  r.kind = TransferKind::kRead;
  r.address = address;
  r.readLength = n;
  return r;
}

inline TransferRequest WriteReadOf(uint8_t address, std::vector<uint8_t> bytes, size_t n) {
  TransferRequest r;
  r.kind = TransferKind::kWriteRead;
  r.address = address;
  r.write = std::move(bytes);
  r.readLength = n;
  return r;
}

}  // namespace orvik::bench::test
