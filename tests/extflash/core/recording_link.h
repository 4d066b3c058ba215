#pragma once
// A ScalerLink for tests of byte sequences: records every transfer with the slave address
// in force, answers reads from a handler, and can refuse transfers.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "scaler_link.h"

namespace orvik::extflash::test {

struct RecordedTransfer {
  char kind;  // 'W' write, 'R' read, 'A' write then read after restart, 'B' write after restart
  std::uint8_t slave;
  std::vector<std::uint8_t> written;
  int readLength = 0;
};

class RecordingLink : public ScalerLink {
 public:
  // Fills a read's buffer; returns false to fail the read.
  std::function<bool(std::uint8_t* buffer, int length)> onRead = [](std::uint8_t*, int) { return false; };
  // Returns false to fail a write (seen before it is recorded as failed).
  std::function<bool(const std::vector<std::uint8_t>& bytes)> onWrite = [](const std::vector<std::uint8_t>&) {
    return true;
  };
  std::function<int(std::uint8_t address7)> onSelect = [](std::uint8_t) { return 0; };

  int Write(const std::uint8_t* data, int length) override {
    std::vector<std::uint8_t> bytes(data, data + length);
    transfers.push_back({'W', slave, bytes, 0});
    return onWrite(bytes) ? length : 0;
  }
  int Read(std::uint8_t* buffer, int length) override {
    transfers.push_back({'R', slave, {}, length});
    return onRead(buffer, length) ? length : 0;
  }
  int ReadAfterRestart(const std::uint8_t* sub, int subLength, std::uint8_t* buffer, int length) override {
    transfers.push_back({'A', slave, {sub, sub + subLength}, length});
    return onRead(buffer, length) ? length : 0;
  }
  int WriteAfterRestart(const std::uint8_t* sub, int subLength, const std::uint8_t* data,
                        int length) override {
    std::vector<std::uint8_t> bytes(sub, sub + subLength);
    bytes.insert(bytes.end(), data, data + length);
    transfers.push_back({'B', slave, bytes, 0});
    return onWrite(bytes) ? length : 0;
  }
  int SelectSlave(std::uint8_t address7) override {
    selections.push_back(address7);
    const int result = onSelect(address7);
    if (result == 0) slave = address7;
    return result;
  }
  void Pause(int milliseconds) override { pausedMs += milliseconds; }
  bool PumpMessages() override { return pump(); }

  std::function<bool()> pump = [] { return true; };
  std::vector<RecordedTransfer> transfers;
  std::vector<std::uint8_t> selections;
  std::uint8_t slave = 0;
  int pausedMs = 0;

  // The written bytes of every write, as "A2 03 00" texts.
  std::vector<std::string> Writes() const {
    std::vector<std::string> texts;
    for (const RecordedTransfer& t : transfers)
      if (t.kind == 'W') texts.push_back(Hex(t.written));
    return texts;
  }
  int Count(char kind) const {
    int n = 0;
    for (const RecordedTransfer& t : transfers) n += t.kind == kind;
    return n;
  }
  static std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static const char* kDigits = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t b : bytes) {
      if (!text.empty()) text += ' ';
      text += kDigits[b >> 4];
      text += kDigits[b & 15];
    }
    return text;
  }
};

}  // namespace orvik::extflash::test
