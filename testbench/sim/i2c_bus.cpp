/*
 * Runs one master transfer against the attached chips. Transfer numbers it, asks the fault
 * injector which faults fire and folds them into a FaultPlan. It then walks the request's segments
 * byte by byte, calling the chip's start, byte-time, write, read and stop hooks with virtual times
 * derived from the bit rate. The bus clock advances by each transfer's wire duration and, when a
 * host clock is set, by the host time that passed between calls. Every transfer and every note
 * becomes one log entry.
 */
#include "i2c_bus.h"

#include <utility>
#include <vector>

namespace orvik::bench {
namespace {

// One addressed part of a transfer: the master writes bytes or reads a number of them.
struct Segment {
  bool read = false;
  // Points into the request, so a segment is valid only while that request lives.
  const std::vector<uint8_t>* bytes = nullptr;
  size_t readLength = 0;
};

// kNote, and any value outside the enumeration, give no segments.
std::vector<Segment> SegmentsOf(const TransferRequest& r) {
  switch (r.kind) {
    case TransferKind::kWrite:
      return {Segment{false, &r.write, 0}};
    case TransferKind::kRead:
      return {Segment{true, nullptr, r.readLength}};
    case TransferKind::kWriteRead:
      return {Segment{false, &r.write, 0}, Segment{true, nullptr, r.readLength}};
    case TransferKind::kWriteWrite:
      return {Segment{false, &r.write, 0}, Segment{false, &r.write2, 0}};
    case TransferKind::kNote:
      break;
  }
  return {};
}

// What the fired faults ask of this transfer.
struct FaultPlan {
  bool nackAddress = false;
  bool nackByte = false;
  size_t nackByteIndex = 0;
  bool shortRead = false;
  size_t shortReadAfter = 0;
  bool drop = false;
  std::vector<std::pair<size_t, uint8_t>> flips;  // read byte index, XOR mask
  bool any = false;
};

// When several NackByte or ShortRead faults fire on one transfer, the smallest byte index is kept,
// so the earliest one decides. Flip masks accumulate, and two masks on the same byte XOR together.
// Stuck rules never reach here because Fire skips them.
FaultPlan PlanOf(const std::vector<FaultRule>& fired) {
  FaultPlan p;
  for (const FaultRule& f : fired) {
    p.any = true;
    switch (f.effect) {
      case FaultEffect::kNackAddress:
        p.nackAddress = true;
        break;
      case FaultEffect::kNackByte:
        if (!p.nackByte || f.byte < p.nackByteIndex) p.nackByteIndex = f.byte;
        p.nackByte = true;
        break;
      case FaultEffect::kShortRead:
        if (!p.shortRead || f.byte < p.shortReadAfter) p.shortReadAfter = f.byte;
        p.shortRead = true;
        break;
      case FaultEffect::kDropWrite:
        p.drop = true;
        break;
      case FaultEffect::kFlipBits:
        p.flips.emplace_back(f.byte, static_cast<uint8_t>(f.mask));
        break;
      case FaultEffect::kStuck:
        break;
    }
  }
  return p;
}

}  // namespace

bool I2cBus::Attach(uint8_t address, std::unique_ptr<BenchChip> chip) {
  if (address > 127 || !chip) {
    return false;
  }
  // Assigning replaces and destroys any chip already at that address.
  chips_[address] = std::move(chip);
  return true;
}

BenchChip* I2cBus::Chip(uint8_t address) const {
  const auto it = chips_.find(address);
  return it == chips_.end() ? nullptr : it->second.get();
}

void I2cBus::SetHostClock(std::function<uint64_t()> clock) {
  hostClock_ = std::move(clock);
  if (hostClock_) {
    // The current reading becomes the baseline, so host time before this call does not advance the
    // bus clock.
    lastHostNs_ = hostClock_();
  }
}

void I2cBus::SyncHostClock() {
  if (!hostClock_) {
    return;
  }
  const uint64_t now = hostClock_();
  // Only forward movement counts; a reading that went back just becomes the new baseline.
  if (now > lastHostNs_) {
    clockNs_ += now - lastHostNs_;
  }
  lastHostNs_ = now;
}

uint64_t I2cBus::ClockNs() {
  SyncHostClock();
  return clockNs_;
}

// Neither the bus clock nor the fault counters are reset, but transfer numbers restart at 1, so
// Transfer-triggered faults can match again.
void I2cBus::ResetLog() {
  log_.Clear();
  wireNs_ = 0;
  transfers_ = 0;
}

void I2cBus::Note(const std::string& text) {
  LogEntry e;
  e.kind = TransferKind::kNote;
  e.note = text;
  // Notes keep number 0 and are stamped with the synced clock.
  e.startNs = ClockNs();
  log_.Add(std::move(e));
}

uint32_t I2cBus::ArmFault(const FaultRule& rule, std::string& error) {
  if (rule.effect == FaultEffect::kStuck) {
    BenchChip* c = rule.address >= 0 ? Chip(static_cast<uint8_t>(rule.address)) : nullptr;
    if (c == nullptr) {
      error = "stuck fault: no chip at address " + std::to_string(rule.address);
      return 0;
    }
    if (!c->ArmStuck(rule.area, rule.offset, rule.mask, rule.value)) {
      error = "stuck fault: the chip at " + std::to_string(rule.address) + " has no cell '" + rule.area +
              "' offset " + std::to_string(rule.offset);
      return 0;
    }
  }
  // Stuck faults also get an injector id, which Fire ignores. Ids start at 1, which leaves 0 free
  // to signal failure.
  return faults_.Arm(rule);
}

TransferResult I2cBus::Transfer(const TransferRequest& request) {
  SyncHostClock();
  TransferResult result;
  LogEntry entry;
  // Numbered before Fire, so a Transfer trigger sees this transfer's 1-based number.
  entry.number = ++transfers_;
  entry.kind = request.kind;
  entry.address = request.address;
  entry.readLength = request.readLength;
  entry.addressWidth = request.addressWidth;
  entry.addressWidthSet = request.addressWidthSet;
  entry.startNs = clockNs_;

  const FaultPlan plan = PlanOf(faults_.Fire(entry.number, request.address, request.kind));
  if (plan.any) {
    result.flags |= kFlagFaulted;
  }
  // A dropped transfer talks to no chip at all: addresses and written bytes are acknowledged, and
  // reads yield 0xFF before any flips apply.
  BenchChip* target = plan.drop ? nullptr : Chip(request.address);
  if (plan.drop) {
    result.flags |= kFlagDropped;
  }

  const std::vector<Segment> segments = SegmentsOf(request);
  uint64_t bytesOnWire = 0;
  uint64_t restarts = 0;
  bool chipStarted = false;
  size_t dataIndex = 0;  // written data bytes so far, over all write segments
  bool stopped = false;

  // The bus clock as the transfer proceeds, for the chip's own timing.
  auto nowAt = [&]() {
    // Counts 1 start bit, 9 bits per byte already counted and 1 per repeated start. At 100000
    // bit/s the first OnStart comes after the address byte, which is 10 bits, or 100000 ns after
    // the start.
    return entry.startNs + WireTiming::BitsToNs(1 + 9 * bytesOnWire + restarts, request.bitrate);
  };

  for (size_t s = 0; s < segments.size() && !stopped; ++s) {
    const Segment& seg = segments[s];
    if (s > 0) {
      ++restarts;
    }
    ++bytesOnWire;  // address byte
    bool ack;
    // A NACK fault wins over drop; with neither, a missing chip or one that refuses the start
    // gives a NACK.
    if (plan.nackAddress) {
      ack = false;
    } else if (plan.drop) {
      ack = true;  // the lie: acknowledged, but nobody listens
    } else {
      ack = target != nullptr && target->OnStart(seg.read, nowAt());
      chipStarted = chipStarted || ack;
    }
    if (!ack) {
      result.outcome = Outcome::kNackAddress;
      result.index = 0;
      stopped = true;
      break;
    }
    if (!seg.read) {
      for (uint8_t b : *seg.bytes) {
        ++bytesOnWire;
        entry.written.push_back(b);
        bool byteAck;
        // dataIndex runs across both write segments of a write-write transfer; the NACKed byte
        // still counts on the wire and in written, and its index is reported.
        if (plan.nackByte && dataIndex == plan.nackByteIndex) {
          byteAck = false;
        } else if (plan.drop) {
          byteAck = true;
        } else {
          // target is non-null here, because the address was acknowledged by a chip rather than by
          // drop or a fault.
          target->OnByteTime(nowAt());
          byteAck = target->OnWrite(b);
        }
        if (!byteAck) {
          result.outcome = Outcome::kNackData;
          result.index = dataIndex;
          stopped = true;
          // Leaves only the byte loop; stopped ends the segment loop.
          break;
        }
        ++dataIndex;
      }
    } else {
      for (size_t k = 0; k < seg.readLength; ++k) {
        // Stops before byte k, so index is the number of bytes delivered; a shortReadAfter at or
        // beyond readLength leaves the read complete.
        if (plan.shortRead && k == plan.shortReadAfter) {
          result.outcome = Outcome::kShortRead;
          result.index = k;
          stopped = true;
          break;
        }
        ++bytesOnWire;
        if (!plan.drop) target->OnByteTime(nowAt());
        uint8_t b = plan.drop ? 0xFF : target->OnRead();
        for (const auto& [index, mask] : plan.flips) {
          if (index == k) {
            b ^= mask;
            // Set only when a flip's index is actually reached.
            result.flags |= kFlagCorrupted;
          }
        }
        result.read.push_back(b);
      }
    }
  }
  // duration includes the bus-free time, but the stop time passed to the chip does not.
  const uint64_t duration = timing_.TransferNs(bytesOnWire, restarts, request.bitrate);
  // Only a chip that acknowledged an address sees the stop, even when a later byte was NACKed.
  if (chipStarted) {
    target->OnStop(entry.startNs +
                   WireTiming::BitsToNs(WireTiming::BitsFor(bytesOnWire, restarts), request.bitrate));
  }
  clockNs_ += duration;
  wireNs_ += duration;
  entry.durationNs = duration;
  entry.read = result.read;
  entry.outcome = result.outcome;
  entry.index = result.index;
  entry.flags = result.flags;
  log_.Add(std::move(entry));
  return result;
}

}  // namespace orvik::bench
