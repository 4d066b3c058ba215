/*
 * Drives one request to the multimaster adapter over the port seam. Each byte goes out on the data
 * register and is handed over with a strobe on the control register, and the adapter answers with
 * a 4-bit code taken from status bits. Run first checks the adapter's identity (INCODE), then
 * either runs the bus trace or sends the operation header (SEND) and moves the buffers (SENDBUF,
 * FILBUF). Each wait is a deadline kept in deadline_, so only one wait is pending at a time. A
 * failure sets aborted_ and status_, the loops check aborted_ and stop, and Run returns status_ as
 * it then stands.
 */
#include "mm_engine.h"

namespace orvik::drivers {

namespace {

constexpr uint32_t kDataOffset = 0, kStatusOffset = 1, kControlOffset = 2;
constexpr uint8_t kStrobeOn = 0x01, kStrobeOff = 0x00;
constexpr uint8_t kReadyBit = 0x40;  // status bit 6
constexpr uint32_t kStrobeTimeoutUs = 50000;
constexpr uint32_t kReplyTimeoutUs = 500000;
constexpr uint32_t kLongestStallUs = 50;
// Identity check in INCODE: status & 0xF8 must be 0x70 once bit 7 is flipped, i.e. bits 6, 5 and 4
// set and bits 7 and 3 clear.
constexpr uint8_t kIdentMask = 0xF8, kIdentInvert = 0x80, kIdentPattern = 0xF0;

struct ResetStep {
  uint8_t control;
  uint32_t waitUs;
};
// Each step writes the control register, then waits: 20 us by stall, then 200 us and 44000 us by
// delay (see MultiMasterWait).
constexpr ResetStep kResetSequence[] = {{0x08, 20}, {0x0C, 200}, {0x0A, 44000}};

enum TraceEvent : unsigned {
  kEventAck = 0,
  kEventNack = 1,
  kEventStop = 2,
  kEventRestart = 3,
  kEventReleased = 4
};

// Bit 3 = status bit 7 inverted, bit 2 = status bit 5, bit 1 = status bit 4, bit 0 = status bit 3.
unsigned ReplyNibble(uint8_t status) {
  return (((status >> 7) & 1) ^ 1) << 3 | ((status >> 5) & 1) << 2 | ((status >> 4) & 1) << 1 |
         ((status >> 3) & 1);
}

}  // namespace

MultiMasterCall::MultiMasterCall(const OrvikPortIo& port, const OrvikClock& clock, uint16_t base)
    : port_(port), clock_(clock), base_(base) {}

uint8_t MultiMasterCall::Status() {
  return port_.Read(port_.context, static_cast<uint32_t>(base_) + kStatusOffset);
}

void MultiMasterCall::Control(uint8_t value) {
  port_.Write(port_.context, static_cast<uint32_t>(base_) + kControlOffset, value);
}

// Waits of 50 us or less busy-stall, and longer ones go to the clock's DelayUs.
void MultiMasterCall::MultiMasterWait(uint32_t us) {
  if (us <= kLongestStallUs) {
    clock_.StallUs(clock_.context, us);
  } else {
    clock_.DelayUs(clock_.context, us);
  }
}

void MultiMasterCall::InitializeTimer(uint32_t us) {
  // The deadline is in the clock's timeout ticks. At 10,000,000 ticks per second, 500000 us adds
  // 5,000,000 ticks.
  deadline_ =
      clock_.TimeoutNow(clock_.context) + static_cast<uint64_t>(us) * clock_.timeoutTicksPerSecond / 1000000;
}

bool MultiMasterCall::TimeOut() {
  return clock_.TimeoutNow(clock_.context) > deadline_;
}

// Raises the strobe and waits up to 50 ms for the ready bit to drop, then lowers the strobe. A
// time-out here is not reported, and the next INDAV catches a silent adapter.
void MultiMasterCall::STROBE_ACK() {
  Control(kStrobeOn);
  InitializeTimer(kStrobeTimeoutUs);
  while ((Status() & kReadyBit) != 0 && !TimeOut()) {
  }
  Control(kStrobeOff);
}

// Waits up to 500 ms for the ready bit. Outside a trace a time-out aborts the call with
// kMmNoAnswer, resets the adapter and returns kNoReply. During a trace it only sets noReply_ and
// returns 0, so Trace can tell silence from a reply.
unsigned MultiMasterCall::INDAV() {
  InitializeTimer(kReplyTimeoutUs);
  while ((Status() & kReadyBit) == 0) {
    if (!TimeOut()) continue;
    if (tracing_) {
      noReply_ = true;
      return 0;
    }
    aborted_ = true;
    status_ = kMmNoAnswer;
    RESET();
    return kNoReply;
  }
  return ReplyNibble(Status());
}

unsigned MultiMasterCall::OUTBYT(uint8_t byte) {
  port_.Write(port_.context, static_cast<uint32_t>(base_) + kDataOffset, byte);
  STROBE_ACK();
  return INDAV();
}

// Two strobed nibbles, high first. When either INDAV times out the result is meaningless, and
// callers check aborted_ or noReply_ instead.
unsigned MultiMasterCall::INBYTE() {
  STROBE_ACK();
  unsigned high = INDAV();
  STROBE_ACK();
  unsigned low = INDAV();
  return ((high & 0xF) << 4) | (low & 0xF);
}

void MultiMasterCall::ERROR(unsigned nibble) {
  // After a no-answer abort the adapter is already reset, so the kNoReply value passed in by
  // SendChecked or FILBUF is ignored here.
  if (status_ == kMmNoAnswer) return;
  aborted_ = true;
  status_ = static_cast<uint16_t>(nibble);
  if (nibble == kMmAdapterReset) {
    RESET();
  } else {
    STROBE_ACK();
  }
}

// Returns false once any earlier step has aborted, not only this byte.
bool MultiMasterCall::SendChecked(uint8_t byte) {
  unsigned reply = OUTBYT(byte);
  if (reply != 0) ERROR(reply);
  return !aborted_;
}

// Header: the operation byte, the low eight bits of length1, then the low eight bits of length2
// for the combined codes only, then the address.
void MultiMasterCall::SEND(uint8_t operation, uint8_t address, uint32_t length1, uint32_t length2) {
  unsigned code = operation & 0xF;
  if (!SendChecked(operation)) return;
  if (!SendChecked(static_cast<uint8_t>(length1))) return;
  if (code == kMmCodeCombinedRead || code == kMmCodeCombinedWrite) {
    if (!SendChecked(static_cast<uint8_t>(length2))) return;
  }
  SendChecked(address);
}

void MultiMasterCall::SENDBUF(const uint8_t* data, uint32_t count) {
  for (uint32_t i = 0; i < count && !aborted_; ++i) SendChecked(data[i]);
}

// Before each byte the adapter must answer 0 on INDAV. The byte is then read as two nibbles and
// acknowledged with a strobe.
void MultiMasterCall::FILBUF(uint8_t* data, uint32_t count) {
  for (uint32_t i = 0; i < count && !aborted_; ++i) {
    unsigned reply = INDAV();
    if (reply != 0) {
      ERROR(reply);
      return;
    }
    unsigned byte = INBYTE();
    if (aborted_) return;
    data[i] = static_cast<uint8_t>(byte);
    STROBE_ACK();
  }
}

void MultiMasterCall::RESET() {
  for (const ResetStep& step : kResetSequence) {
    Control(step.control);
    MultiMasterWait(step.waitUs);
  }
}

// Looks at the status up to twice and resets after each failed look, so an adapter that never
// matches gets two resets before false.
bool MultiMasterCall::INCODE() {
  for (int look = 0; look < 2; ++look) {
    if (((Status() & kIdentMask) ^ kIdentInvert) == kIdentPattern) return true;
    RESET();
  }
  return false;
}

void MultiMasterCall::Trace(uint32_t* length1, uint32_t* length2, const uint8_t* parameters, uint8_t* report,
                            uint32_t capacity) {
  // tracing_ makes INDAV time-outs mark noReply_ instead of resetting the adapter, and it stays
  // set for the rest of this call.
  tracing_ = true;
  // Sends 0, the trace code with no speed bits, and the adapter must accept it with reply 0.
  if (OUTBYT(0) != 0) {
    status_ = kMmTraceRefused;
    return;
  }
  // The replies to the parameter bytes are not checked: the last one already is the
  // first reply of the report, which the loop below reads again.
  for (unsigned i = 0; i < 3; ++i) OUTBYT(parameters[i]);
  uint32_t stored = 0;
  bool nackNoted = false;
  for (;;) {
    noReply_ = false;
    unsigned reply = INDAV();
    if (noReply_) {
      // Silence with nothing stored means an empty trace, and silence after data ends the trace
      // normally with length1 set.
      if (stored == 0) {
        status_ = kMmTraceEmpty;
      } else {
        *length1 = stored;
        status_ = nackNoted ? kMmTraceSilentAfterNack : kMmTraceSilent;
      }
      return;
    }
    // Reply 0 announces a data byte. A byte after a NACK event is refused, and reaching capacity
    // ends the trace as full.
    if (reply == 0) {
      unsigned byte = INBYTE();
      if (noReply_) {
        status_ = kMmTraceBroken;
        return;
      }
      if (nackNoted) {
        status_ = kMmTraceDataAfterNack;
        return;
      }
      report[stored++] = static_cast<uint8_t>(byte);
      if (stored == capacity) {
        *length1 = stored;
        status_ = kMmTraceFull;
        return;
      }
      STROBE_ACK();
      continue;
    }
    // A nonzero reply announces an event code, read as the next nibble after a strobe.
    STROBE_ACK();
    unsigned event = INDAV();
    if (noReply_) {
      status_ = kMmTraceBroken;
      return;
    }
    switch (event) {
      case kEventAck:
        nackNoted = false;
        break;
      case kEventNack:
        nackNoted = true;
        break;
      // A restart records in length2 how many bytes came before it, and the trace goes on.
      case kEventRestart:
        *length2 = stored;
        break;
      case kEventStop:
        *length1 = stored;
        status_ = nackNoted ? kMmTraceStopAfterNack : kMmTraceStop;
        STROBE_ACK();
        return;
      case kEventReleased:
        STROBE_ACK();
        status_ = kMmTraceBusReleased;
        return;
      default:
        status_ = kMmTraceBroken;
        return;
    }
    STROBE_ACK();
  }
}

uint16_t MultiMasterCall::Run(uint8_t operation, uint8_t address, uint32_t* length1, uint32_t* length2,
                              uint8_t* buffer1, uint8_t* buffer2) {
  status_ = kMmOk;
  if (!INCODE()) return kMmNotIdentified;
  unsigned code = operation & 0xF;
  if (code == kMmCodeTrace) {
    // The capacity is length2 when nonzero, else length1, capped at 256. Example: length1 = 10 and
    // length2 = 0 give 10, and 0 for both returns kMmTraceEmpty with nothing sent.
    uint32_t capacity = *length2 > 0 ? *length2 : *length1;
    if (capacity > kMmTraceCapacity) capacity = kMmTraceCapacity;
    if (capacity == 0) return kMmTraceEmpty;
    Trace(length1, length2, buffer1, buffer2, capacity);
    return status_;
  }
  // Codes outside 4 to 7, such as kMmCodeCapabilities, return kMmOk after the identity check
  // alone.
  if (code < kMmCodeRead || code > kMmCodeCombinedWrite) return status_;
  SEND(operation, address, *length1, *length2);
  switch (code) {
    case kMmCodeRead:
      FILBUF(buffer2, *length1);
      break;
    case kMmCodeCombinedRead:
      SENDBUF(buffer1, *length1);
      FILBUF(buffer2, *length2);
      break;
    case kMmCodeWrite:
      SENDBUF(buffer1, *length1);
      // Writes end with one more strobe after the last byte, skipped when the call already
      // aborted.
      if (!aborted_) STROBE_ACK();
      break;
    case kMmCodeCombinedWrite:
      SENDBUF(buffer1, *length1);
      SENDBUF(buffer2, *length2);
      if (!aborted_) STROBE_ACK();
      break;
  }
  return status_;
}

}  // namespace orvik::drivers

extern "C" void TRNSCV(const OrvikPortIo* port, const OrvikClock* clock, uint16_t portBase, uint8_t operation,
                       uint8_t address, uint32_t* length1, uint32_t* length2, uint8_t* buffer1,
                       uint8_t* buffer2, uint16_t* status) {
  // Builds a fresh MultiMasterCall per request, so the aborted and trace flags start clear each
  // time.
  orvik::drivers::MultiMasterCall call(*port, *clock, portBase);
  *status = call.Run(operation, address, length1, length2, buffer1, buffer2);
}
