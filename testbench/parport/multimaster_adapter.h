#pragma once
// The intelligent multimaster adapter as a small state machine behind the printer port.
// Host side: a strobe (control bit 0) latches the data register and drops the ready line
// (status bit 6); when the strobe ends the adapter presents its 4-bit reply on status bits
// 7 (inverted), 5, 4, 3 and raises ready again.  Idle it shows the identification pattern
// 0,1,1,1,0 on status bits 7..3.  Control 0x08 holds it in reset; a control value with
// bit 2 set ends the reset.  Bus side: the byte-level bench chips, addressed by 7 bits.
//
// Its error replies: 1 address not acknowledged, 2 data not acknowledged, 9 unknown
// operation; 10 would ask for a reset.

#include <cstdint>
#include <map>
#include <vector>

#include "bench_chip.h"
#include "printer_port.h"

namespace orvik::bench {

class MultiMasterAdapter : public PortAdapter {
 public:
  enum Error : uint8_t { kAddressNack = 1, kDataNack = 2, kUnknownOperation = 9 };

  void Attach(uint8_t address, BenchChip* chip) { chips_[address] = chip; }

  // The bus trace's report: data bytes and event nibbles, in order.
  struct TraceItem {
    bool isEvent;
    uint8_t value;
  };
  void SetTrace(const std::vector<TraceItem>& items) { trace_ = items; }
  // Falls silent (no reply, ready stays low) after this many more strobes; 0 = never.
  void HangAfterStrobes(unsigned strobes) { hangAfter_ = strobes; }
  // Answers the next byte sent with this error nibble instead of executing it.
  void FailNextByte(uint8_t nibble) { failNext_ = nibble; }

  uint8_t Status(uint64_t ns) override;
  void DataWritten(uint8_t data, uint64_t ns) override { data_ = data; }
  void ControlWritten(uint8_t control, uint64_t ns) override;

  const std::vector<uint8_t>& BytesReceived() const { return received_; }
  unsigned Strobes() const { return strobes_; }
  unsigned Resets() const { return resets_; }
  uint8_t LastSpeedIndex() const { return speed_; }

 private:
  enum class State {
    kIdle,
    kReset,
    kSilent,
    kCount1,
    kCount2,
    kAddress,
    kWrite,
    kRead,
    kFinalStrobe,
    kAfterError,
    kTraceParameters,
    kTrace,
  };
  void Present(uint8_t nibble);
  void Strobed(uint64_t ns);
  void StartRead(uint64_t ns);
  void NextReadPresentation(uint64_t ns);
  void NextTracePresentation();
  void EndTransfer(uint64_t ns);

  std::map<uint8_t, BenchChip*> chips_;
  BenchChip* chip_ = nullptr;
  State state_ = State::kIdle;
  uint8_t data_ = 0;
  uint8_t control_ = 0;
  bool ready_ = true;
  uint8_t nibble_ = 14;  // the identification pattern
  uint8_t code_ = 0, speed_ = 0, count1_ = 0, count2_ = 0, address_ = 0;
  unsigned phase_ = 0;      // first or second data phase
  unsigned remaining_ = 0;  // bytes left in the current phase
  unsigned readStep_ = 0;   // 0 ready, 1 high nibble, 2 low nibble
  uint8_t readByte_ = 0;
  std::vector<TraceItem> trace_;
  size_t traceIndex_ = 0;
  unsigned traceStep_ = 0;
  unsigned hangAfter_ = 0;
  uint8_t failNext_ = 0;
  std::vector<uint8_t> received_;
  unsigned strobes_ = 0, resets_ = 0;
};

}  // namespace orvik::bench
