/*
 * Emulates the slave side of I2C on the wire bus by reacting to each line change. A change of SDA
 * while SCL stays high is a start or a stop. Rising SCL edges sample and count bits, and falling
 * edges drive SDA. After eight bits the received byte is matched as a 7-bit or two-byte 10-bit
 * address, or handed to the chip, which decides the acknowledge; reads take bytes from the chip.
 * sdaLow_ and holdingScl_ mirror this driver's slot, because every Drive call sets both lines at
 * once. A clock stretch is released only when OnTime sees its release time.
 */
#include "chip_on_wire.h"

namespace orvik::bench {

namespace {
// A first address byte of the form 11110xx plus the read bit starts 10-bit addressing; for example
// 0xF4 & 0xF8 == 0xF0.
constexpr uint8_t kTenBitMask = 0xF8, kTenBitPrefix = 0xF0;
}

ChipOnWire::ChipOnWire(WireBus& bus, uint16_t address, BenchChip& chip)
    : driver_(bus.AddDriver()), address_(address), chip_(chip) {}

void ChipOnWire::SetSda(WireBus& bus, bool low, uint64_t ns) {
  sdaLow_ = low;
  // Passes holdingScl_ along so that changing SDA keeps a stretched clock held.
  bus.Drive(driver_, holdingScl_, low, ns);
}

void ChipOnWire::OnTime(WireBus& bus, uint64_t ns) {
  if (holdingScl_ && ns >= releaseSclAt_) {
    holdingScl_ = false;
    // Stamps the edge at the planned release time rather than the later time at which OnTime was
    // called.
    bus.Drive(driver_, false, sdaLow_, releaseSclAt_);
  }
}

void ChipOnWire::OnLines(WireBus& bus, WireLevels before, WireLevels now, uint64_t ns) {
  // SDA falling while SCL is high is a start, and SDA rising is a stop. Neither counts as a data
  // bit.
  if (before.scl && now.scl && before.sda != now.sda) {
    if (!now.sda) {
      OnStart(bus, ns);
    } else {
      OnStop(bus, ns);
    }
    return;
  }
  if (!before.scl && now.scl) OnRise(now);
  if (before.scl && !now.scl) OnFall(bus, ns);
}

void ChipOnWire::OnStart(WireBus& bus, uint64_t ns) {
  ++starts_;
  state_ = State::kAddress;
  bit_ = 0;
  shift_ = 0;
  acking_ = false;
  ackDecided_ = false;
  readAfterAck_ = false;
  // Releases SDA, for example when an acknowledge is still held, so the new address byte is not
  // corrupted.
  if (sdaLow_) SetSda(bus, false, ns);
}

void ChipOnWire::OnStop(WireBus& bus, uint64_t ns) {
  // Stops are counted and passed to the chip only after this device was addressed.
  if (selected_) {
    ++stops_;
    chip_.OnStop(ns);
  }
  selected_ = false;
  tenBitSelected_ = false;
  state_ = State::kIdle;
  if (sdaLow_) SetSda(bus, false, ns);
}

// Bits count on rising edges: 0..7 data bits seen, 8 all data seen, 9 acknowledge clock high.
void ChipOnWire::OnRise(WireLevels now) {
  bool receiving = state_ == State::kAddress || state_ == State::kAddress2 || state_ == State::kReceive;
  if (!receiving && state_ != State::kTransmit) return;
  if (bit_ < 8) {
    // The byte is shifted in MSB first; high, low, high followed by five lows gives 0xA0. In
    // transmit the bits are only counted.
    if (receiving) shift_ = static_cast<uint8_t>((shift_ << 1) | (now.sda ? 1 : 0));
    ++bit_;
  } else if (bit_ == 8) {
    // On the master's acknowledge clock, SDA low means the master wants another byte.
    if (state_ == State::kTransmit) masterAcked_ = !now.sda;
    bit_ = 9;
  }
}

void ChipOnWire::StartTransmit(WireBus& bus, uint64_t ns) {
  state_ = State::kTransmit;
  bit_ = 0;
  txByte_ = chip_.OnRead();
  // The MSB is driven on the same fall that ends the acknowledge. Each later bit follows on the
  // fall after its predecessor's rise.
  SetSda(bus, (txByte_ & 0x80) == 0, ns);
}

void ChipOnWire::OnFall(WireBus& bus, uint64_t ns) {
  switch (state_) {
    case State::kAddress:
    case State::kAddress2:
    case State::kReceive:
      // On the fall after the eighth rise the acknowledge is decided once, and SDA is pulled low
      // during the ninth clock if the byte is accepted.
      if (bit_ == 8 && !ackDecided_) {
        ackDecided_ = true;
        ByteReceived(bus, ns);
        return;
      }
      if (bit_ != 9) return;
      // End of the acknowledge clock.
      ackDecided_ = false;
      // The clock is stretched only after bytes that were acknowledged. The release depends on
      // bus.AdvanceTo reaching releaseSclAt_.
      if (stretchNs_ > 0 && acking_) {
        holdingScl_ = true;
        releaseSclAt_ = ns + stretchNs_;
      }
      bit_ = 0;
      shift_ = 0;
      // Not acknowledged: the device stays out of the bus until the next start or stop.
      if (!acking_) {
        SetSda(bus, false, ns);
        state_ = State::kIgnore;
        return;
      }
      acking_ = false;
      // An acknowledged read address switches straight to sending. Releasing the acknowledge and
      // driving the first data bit happen in one drive.
      if (readAfterAck_) {
        readAfterAck_ = false;
        StartTransmit(bus, ns);
      } else {
        SetSda(bus, false, ns);
      }
      return;
    case State::kTransmit:
      if (bit_ >= 1 && bit_ < 8) {
        // At bit_ == 1 this drives bit 6, that is (txByte_ >> 6) & 1; SDA low encodes a 0.
        SetSda(bus, ((txByte_ >> (7 - bit_)) & 1) == 0, ns);
      } else if (bit_ == 8) {
        SetSda(bus, false, ns);  // the master's acknowledge slot
      } else if (bit_ == 9) {
        if (masterAcked_) {
          StartTransmit(bus, ns);
        } else {
          state_ = State::kIgnore;
        }
      }
      return;
    default:
      return;
  }
}

void ChipOnWire::ByteReceived(WireBus& bus, uint64_t ns) {
  bool ack = false;
  bool read = (shift_ & 1) != 0;
  bool tenBit = address_ > 0x7F;
  if (state_ == State::kAddress) {
    if ((shift_ & kTenBitMask) == kTenBitPrefix) {
      // The upper two address bits sit in bits 2..1. For address 0x2A5: (0xF4 >> 1) & 3 == 2 ==
      // (0x2A5 >> 8) & 3.
      bool upperMatches = tenBit && ((shift_ >> 1) & 3) == ((address_ >> 8) & 3);
      if (upperMatches && !read) {
        ack = true;
        state_ = State::kAddress2;
      } else if (upperMatches && read && tenBitSelected_) {
        ack = chip_.OnStart(true, ns);
        readAfterAck_ = ack;
      }
    } else if (!tenBit && (shift_ >> 1) == address_) {
      ack = chip_.OnStart(read, ns);
      selected_ = true;
      // The state stays kReceive even for a read; readAfterAck_ switches to transmit at the end of
      // the acknowledge clock.
      readAfterAck_ = ack && read;
      state_ = State::kReceive;
    }
  } else if (state_ == State::kAddress2) {
    // The second byte must equal the low eight address bits; 0xA5 for 0x2A5.
    if (shift_ == (address_ & 0xFF)) {
      ack = chip_.OnStart(false, ns);
      selected_ = true;
      tenBitSelected_ = true;
      state_ = State::kReceive;
    }
  } else {
    // Data bytes are passed to the chip, whose return value is the acknowledge.
    ack = chip_.OnWrite(shift_);
  }
  acking_ = ack;
  if (ack) SetSda(bus, true, ns);
}

}  // namespace orvik::bench
