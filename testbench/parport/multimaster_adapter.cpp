/*
 * Implements the multimaster adapter as a state machine clocked by host strobes. ControlWritten
 * handles reset and detects the end of a strobe. Strobed then consumes the latched data byte
 * according to the current state, and Present sets the reply nibble and raises ready. A transfer
 * consists of an operation byte, one or two counts, an address byte, then written bytes or read
 * bytes returned as nibbles, and finally a strobe back to idle. Operation 0 instead plays back the
 * configured trace. Chips are looked up by 7-bit address and driven through OnStart, OnWrite,
 * OnRead and OnStop.
 */
#include "multimaster_adapter.h"

namespace orvik::bench {

namespace {
constexpr uint8_t kResetControl = 0x08;
constexpr uint8_t kResetEndBit = 0x04;
constexpr uint8_t kStrobeBit = 0x01;
constexpr uint8_t kIdleNibble = 14;  // status bits 7..3 = 0,1,1,1,0
constexpr uint8_t kEventFollows = 15;
// Trace events after which the trace ends and the adapter returns to idle.
constexpr uint8_t kEventStop = 2, kEventReleased = 4;
}  // namespace

void MultiMasterAdapter::Present(uint8_t nibble) {
  nibble_ = nibble;
  ready_ = true;
}

uint8_t MultiMasterAdapter::Status(uint64_t) {
  // While in reset or silent, every status bit reads 0, including ready.
  if (state_ == State::kReset || state_ == State::kSilent) return 0x00;
  uint8_t n = nibble_;
  uint8_t status = ready_ ? 0x40 : 0x00;
  if (((n >> 3) & 1) == 0) status |= 0x80;
  // Nibble bit 3 appears inverted on status bit 7, and bits 2..0 appear on status bits 5..3. The
  // idle nibble 14 with ready set reads as 0x40 | 0x20 | 0x10 = 0x70.
  status |= static_cast<uint8_t>(((n >> 2) & 1) << 5 | ((n >> 1) & 1) << 4 | (n & 1) << 3);
  return status;
}

void MultiMasterAdapter::ControlWritten(uint8_t control, uint64_t ns) {
  uint8_t before = control_;
  control_ = control;
  // Only the exact value 0x08 enters reset. Any open chip transfer is stopped, and resets_ counts
  // only the entry into reset.
  if (control == kResetControl) {
    if (state_ != State::kReset) ++resets_;
    if (chip_ != nullptr) chip_->OnStop(ns);
    chip_ = nullptr;
    state_ = State::kReset;
    return;
  }
  if (state_ == State::kReset) {
    if (control & kResetEndBit) {
      state_ = State::kIdle;
      Present(kIdleNibble);
    }
    return;
  }
  // Once silent, the adapter ignores everything except a reset.
  if (state_ == State::kSilent) return;
  bool strobeOn = (control & kStrobeBit) != 0, wasOn = (before & kStrobeBit) != 0;
  // The rising strobe drops ready, and the byte is processed on the falling strobe.
  if (strobeOn && !wasOn) ready_ = false;
  if (!strobeOn && wasOn) {
    ++strobes_;
    // The strobe that brings the count to zero is not processed, so ready stays low from then on.
    if (hangAfter_ > 0 && --hangAfter_ == 0) {
      state_ = State::kSilent;
      return;
    }
    Strobed(ns);
  }
}

void MultiMasterAdapter::EndTransfer(uint64_t ns) {
  if (chip_ != nullptr) chip_->OnStop(ns);
  chip_ = nullptr;
  state_ = State::kIdle;
  Present(kIdleNibble);
}

void MultiMasterAdapter::StartRead(uint64_t ns) {
  state_ = State::kRead;
  // A zero count ends the transfer at once and shows the idle nibble.
  remaining_ = phase_ == 1 ? count1_ : count2_;
  if (remaining_ == 0) {
    EndTransfer(ns);
    return;
  }
  readByte_ = chip_->OnRead();
  --remaining_;
  readStep_ = 0;
  // Each read byte takes three strobes: a 0 reply, then the high nibble, then the low nibble. The
  // strobe after the last low nibble ends the transfer.
  Present(0);
}

void MultiMasterAdapter::NextReadPresentation(uint64_t ns) {
  if (readStep_ == 0) {
    readStep_ = 1;
    Present(readByte_ >> 4);
  } else if (readStep_ == 1) {
    readStep_ = 2;
    Present(readByte_ & 0xF);
  } else if (remaining_ == 0) {
    EndTransfer(ns);
  } else {
    readByte_ = chip_->OnRead();
    --remaining_;
    readStep_ = 0;
    Present(0);
  }
}

void MultiMasterAdapter::NextTracePresentation() {
  // Reaching the end of the trace makes the adapter fall silent.
  if (traceIndex_ >= trace_.size()) {
    state_ = State::kSilent;
    return;
  }
  const TraceItem& item = trace_[traceIndex_];
  if (traceStep_ == 0) {
    // A data item is presented as 0, high nibble, low nibble; an event as 15 followed by its
    // value.
    Present(item.isEvent ? kEventFollows : 0);
  } else if (traceStep_ == 1) {
    Present(item.isEvent ? item.value : item.value >> 4);
  } else {
    Present(item.value & 0xF);
  }
}

void MultiMasterAdapter::Strobed(uint64_t ns) {
  uint8_t d = data_;
  // These are the states in which the strobed byte is a host command or data. Only such bytes are
  // recorded, and only these can be replaced by FailNextByte.
  bool sending = state_ == State::kIdle || state_ == State::kCount1 || state_ == State::kCount2 ||
                 state_ == State::kAddress || state_ == State::kWrite || state_ == State::kTraceParameters;
  if (sending) received_.push_back(d);
  if (sending && failNext_ != 0) {
    Present(failNext_);
    failNext_ = 0;
    state_ = State::kAfterError;
    return;
  }
  switch (state_) {
    case State::kIdle:
      // For example, 0x35 gives operation code 5 with speed index 3.
      code_ = d & 0xF;
      speed_ = d >> 4;
      if (code_ == 0) {
        state_ = State::kTraceParameters;
        remaining_ = 3;
        Present(0);
      } else if (code_ >= 4 && code_ <= 7) {
        state_ = State::kCount1;
        Present(0);
      } else {
        state_ = State::kAfterError;
        Present(kUnknownOperation);
      }
      return;
    case State::kCount1:
      count1_ = d;
      state_ = (code_ == 5 || code_ == 7) ? State::kCount2 : State::kAddress;
      Present(0);
      return;
    case State::kCount2:
      count2_ = d;
      state_ = State::kAddress;
      Present(0);
      return;
    case State::kAddress: {
      // The seven upper bits select the chip. The direction of the first phase comes from the
      // code, and only code 4 reads.
      address_ = d >> 1;
      auto it = chips_.find(address_);
      chip_ = it == chips_.end() ? nullptr : it->second;
      bool read = code_ == 4;
      if (chip_ == nullptr || !chip_->OnStart(read, ns)) {
        chip_ = nullptr;
        state_ = State::kAfterError;
        Present(kAddressNack);
        return;
      }
      phase_ = 1;
      if (read) {
        StartRead(ns);
        return;
      }
      state_ = State::kWrite;
      remaining_ = count1_;
      Present(0);
      return;
    }
    case State::kWrite:
      if (!chip_->OnWrite(d)) {
        state_ = State::kAfterError;
        Present(kDataNack);
        return;
      }
      if (--remaining_ > 0) {
        Present(0);
        return;
      }
      // For codes 5 and 7 the chip is started again after the first phase, reading for code 5 and
      // writing for code 7.
      if (phase_ == 1 && (code_ == 5 || code_ == 7)) {
        bool read = code_ == 5;
        if (!chip_->OnStart(read, ns)) {
          state_ = State::kAfterError;
          Present(kAddressNack);
          return;
        }
        phase_ = 2;
        if (read) {
          StartRead(ns);
          return;
        }
        remaining_ = count2_;
        // A zero second write count goes straight to the final strobe.
        if (remaining_ > 0) {
          Present(0);
          return;
        }
      }
      state_ = State::kFinalStrobe;
      Present(0);
      return;
    case State::kRead:
      NextReadPresentation(ns);
      return;
    case State::kFinalStrobe:
    case State::kAfterError:
      // After the last phase or an error reply, the host's next strobe closes the transfer.
      EndTransfer(ns);
      return;
    case State::kTraceParameters:
      // The three bytes after operation 0 are recorded and each answered with 0, but they are
      // otherwise not used.
      if (--remaining_ > 0) {
        Present(0);
        return;
      }
      state_ = State::kTrace;
      traceIndex_ = 0;
      traceStep_ = 0;
      NextTracePresentation();
      return;
    case State::kTrace: {
      const TraceItem& item = trace_[traceIndex_];
      unsigned steps = item.isEvent ? 2 : 3;
      if (++traceStep_ < steps) {
        NextTracePresentation();
        return;
      }
      // Stop and released events return the adapter to idle; every other item moves on to the next
      // one.
      if (item.isEvent && (item.value == kEventStop || item.value == kEventReleased)) {
        state_ = State::kIdle;
        Present(kIdleNibble);
        return;
      }
      ++traceIndex_;
      traceStep_ = 0;
      NextTracePresentation();
      return;
    }
    default:
      return;
  }
}

}  // namespace orvik::bench
