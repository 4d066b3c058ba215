/*
 * Runs one I2C transfer by toggling printer-port pins, with the PC as the only master.
 * SingleMasterRun keeps copies of the data and control registers, and each pin change rewrites the
 * whole register from its copy. Execute checks the bit rate and address, turns the bit timing into
 * pace-clock ticks and checks for the adapter. It then builds the address bytes, and RunOperation
 * strings together start, address, data and stop. Edge timing runs off the shared references fall_
 * and rise_, which RaiseClock and LowerClock advance in turn. When a run ends on a bus error,
 * DSMCleanBus clocks the bus free and sends a stop.
 */
#include "sm_engine.h"

namespace orvik::drivers {

namespace {

constexpr uint32_t kHighestBitrate = 400000;
constexpr uint16_t kFirstTenBitAddress = 0x80;
constexpr uint16_t kFirstBadAddress = 0x200;
constexpr uint8_t kTenBitPrefix = 0xF0;
constexpr unsigned kCleanupPulses = 9;  // a slave mid-byte releases SDA within nine clocks
constexpr uint32_t kExtraInputSettleUs = 100;
// DSMWriteExtraIO clears these control bits before driving the data lines, and DSMReadExtraIO sets
// them before reading.
constexpr uint8_t kControlOutputDirectionBits = (1u << 1) | (1u << 5);
constexpr uint8_t kExtraLinesMask = 0x7F;
constexpr uint8_t kExtraInputMask = 0x7E;  // bits 0 and 7 read as 0
// The status-pattern check wants status bit 5 high and bits 6 and 4 low.
constexpr uint8_t kPresenceBit = 5, kPresenceLowBit1 = 6, kPresenceLowBit2 = 4;

uint8_t Bit(uint8_t n) {
  return static_cast<uint8_t>(1u << n);
}

}  // namespace

SingleMasterRun::SingleMasterRun(const OrvikPortIo& port, const OrvikClock& clock, const SmWiring& wiring,
                                 uint16_t base, uint32_t stretchTimeoutMs)
    : port_(port), clock_(clock), wiring_(wiring), base_(base), timeoutMs_(stretchTimeoutMs) {}

// ---- registers and lines --------------------------------------------------------------

uint8_t SingleMasterRun::ReadRegister(PortRegister reg) {
  return port_.Read(port_.context, static_cast<uint32_t>(base_) + reg);
}

void SingleMasterRun::WriteRegister(PortRegister reg, uint8_t value) {
  port_.Write(port_.context, static_cast<uint32_t>(base_) + reg, value);
}

// Must run before any pin change, since DSMSet/ClearOutputPin write back the whole copy.
void SingleMasterRun::ReadCopies() {
  controlCopy_ = ReadRegister(kControlRegister);
  dataCopy_ = ReadRegister(kDataRegister);
}

void SingleMasterRun::DSMSetOutputPin(PortRegister reg, uint8_t bit) {
  uint8_t& copy = reg == kDataRegister ? dataCopy_ : controlCopy_;
  copy = static_cast<uint8_t>(copy | Bit(bit));
  WriteRegister(reg, copy);
}

void SingleMasterRun::DSMClearOutputPin(PortRegister reg, uint8_t bit) {
  uint8_t& copy = reg == kDataRegister ? dataCopy_ : controlCopy_;
  copy = static_cast<uint8_t>(copy & ~Bit(bit));
  WriteRegister(reg, copy);
}

bool SingleMasterRun::DSMGetInputPin(uint8_t bit) {
  return (ReadRegister(kStatusRegister) & Bit(bit)) != 0;
}

// lowValue is the pin value that pulls the line low. With lowValue 1, pulling low sets the bit;
// with lowValue 0, it clears it.
void SingleMasterRun::DriveLine(const OutputLine& line, bool low) {
  bool set = (line.lowValue != 0) == low;
  if (set) {
    DSMSetOutputPin(line.reg, line.bit);
  } else {
    DSMClearOutputPin(line.reg, line.bit);
  }
}

// Level 1 releases SCL and waits for a stretching slave; returns whether SCL went high.
// Level 0 drives it low and returns the level read back.
bool SingleMasterRun::DSM_SetSCL(int level) {
  // Cleared on every call, so RaiseClock sees only whether this edge was stretched.
  stretched_ = false;
  if (level == 0) {
    DriveLine(wiring_.sclOut, true);
    sclReleased_ = false;
    return DSM_GetSCL();
  }
  DriveLine(wiring_.sclOut, false);
  sclReleased_ = true;
  if (DSM_GetSCL()) return true;
  stretched_ = true;
  // With timeoutMs_ 0 the deadline is now, the loop ends at once, and a held-low SCL fails after a
  // single read.
  uint64_t deadline = clock_.TimeoutNow(clock_.context) +
                      static_cast<uint64_t>(timeoutMs_) * clock_.timeoutTicksPerSecond / 1000;
  while (clock_.TimeoutNow(clock_.context) < deadline) {
    if (DSM_GetSCL()) return true;
  }
  return false;
}

bool SingleMasterRun::DSM_SetSDA(int level) {
  DriveLine(wiring_.sdaOut, level == 0);
  return DSM_GetSDA();
}

bool SingleMasterRun::AdapterPresent() {
  if (wiring_.adapterCheck == AdapterCheck::kStatusPattern) {
    bool presence = DSMGetInputPin(kPresenceBit);
    bool low1 = DSMGetInputPin(kPresenceLowBit1);
    bool low2 = DSMGetInputPin(kPresenceLowBit2);
    return presence && !low1 && !low2;
  }
  // Toggle check: a high SCL must read low once driven low, then high once released. If SCL starts
  // low, only the release is tested. The copies are put back, and Execute reads the registers
  // again afterwards.
  uint8_t control = controlCopy_, data = dataCopy_;
  bool present = true;
  if (DSM_GetSCL()) present = !DSM_SetSCL(0);
  if (present) present = DSM_SetSCL(1);
  controlCopy_ = control;
  dataCopy_ = data;
  return present;
}

// ---- pacing ---------------------------------------------------------------------------

uint64_t SingleMasterRun::PaceTicks(uint32_t us) const {
  return static_cast<uint64_t>(us) * clock_.paceTicksPerSecond / 1000000;
}

void SingleMasterRun::WaitUntil(uint64_t tick) {
  uint64_t now = clock_.PaceNow(clock_.context);
  if (now >= tick) return;
  uint64_t freq = clock_.paceTicksPerSecond;
  // Rounds up so the stall never ends early. Example: 15 ticks at 10 MHz is 1.5 us, so it stalls 2
  // us.
  uint64_t us = ((tick - now) * 1000000 + freq - 1) / freq;
  clock_.StallUs(clock_.context, static_cast<uint32_t>(us));
}

// Waits for a scheduled edge and gives the time the edge counts from: the schedule, or the
// moment the edge is made when port accesses have already passed it.  Every edge then
// lags its reference by the same one port access, so the phases between edges keep at
// least their scheduled length and, on time, exactly that length.
uint64_t SingleMasterRun::EdgeReference(uint64_t scheduled) {
  WaitUntil(scheduled);
  uint64_t now = clock_.PaceNow(clock_.context);
  return now > scheduled ? now : scheduled;
}

bool SingleMasterRun::RaiseClock() {
  // The low phase counts from fall_. After a stretch, the high phase counts from the moment SCL
  // was seen high rather than from the schedule.
  uint64_t reference = EdgeReference(fall_ + lowTicks_);
  bool high = DSM_SetSCL(1);
  rise_ = stretched_ ? clock_.PaceNow(clock_.context) : reference;
  return high;
}

void SingleMasterRun::LowerClock() {
  // The new fall_ is where the next RaiseClock's low phase starts.
  fall_ = EdgeReference(rise_ + highTicks_);
  DSM_SetSCL(0);
}

// ---- bus primitives -------------------------------------------------------------------

uint16_t SingleMasterRun::DSM_GenerateStart() {
  // A start needs both lines high after releasing them. Anything else is reported as a busy bus.
  bool wasReleased = sclReleased_;
  DSM_SetSDA(1);
  if (!RaiseClock()) return kSmBusBusy;
  if (!DSM_GetSCL() || !DSM_GetSDA()) return kSmBusBusy;
  if (wasReleased && !stretched_) rise_ = clock_.PaceNow(clock_.context) - highTicks_;  // idle bus
  // After an idle bus, rise_ lies one high phase back, so this wait returns at once.
  rise_ = EdgeReference(rise_ + highTicks_);  // start set-up time; the hold time runs like a high phase
  DSM_SetSDA(0);
  LowerClock();
  return kSmOk;
}

uint16_t SingleMasterRun::DSM_GenerateStop() {
  // With SCL already driven low, there is no high phase to finish, so it is driven low again
  // without waiting.
  if (sclReleased_) {
    LowerClock();
  } else {
    DSM_SetSCL(0);
  }
  DSM_SetSDA(0);
  // On a clock time-out SDA is still released, so no line stays driven low.
  if (!RaiseClock()) {
    DSM_SetSDA(1);
    return kSmClockTimeout;
  }
  uint64_t stop = EdgeReference(rise_ + highTicks_);  // stop set-up time
  // SDA reading low after release means another device holds it, reported as lost arbitration.
  bool sdaHigh = DSM_SetSDA(1);
  WaitUntil(stop + highTicks_);  // bus-free time before any later start
  return sdaHigh ? kSmOk : kSmArbitrationLost;
}

uint16_t SingleMasterRun::DSM_GenerateClock() {
  if (!RaiseClock()) return kSmClockTimeout;
  LowerClock();
  return kSmOk;
}

uint16_t SingleMasterRun::DSM_GenerateReadClock(uint8_t* bit) {
  if (!RaiseClock()) return kSmClockTimeout;
  // SDA is sampled a quarter period after the rise.
  WaitUntil(rise_ + sampleTicks_);
  *bit = DSM_GetSDA() ? 1 : 0;
  LowerClock();
  return kSmOk;
}

uint16_t SingleMasterRun::DSM_WriteByte(uint8_t byte) {
  // Sends most significant bit first. A released 1 that reads low means another master drives SDA.
  for (int i = 7; i >= 0; --i) {
    if ((byte >> i) & 1) {
      if (!DSM_SetSDA(1)) return kSmArbitrationLost;
    } else {
      DSM_SetSDA(0);
    }
    if (DSM_GenerateClock() != kSmOk) {
      DSM_SetSDA(1);
      return kSmClockTimeout;
    }
  }
  // Ninth clock: SDA is released for the slave. Reading high means no acknowledgment and gives
  // kSmDataNack, which the callers turn into address or data failures.
  DSM_SetSDA(1);
  if (!RaiseClock()) return kSmClockTimeout;
  WaitUntil(rise_ + sampleTicks_);
  bool notAcknowledged = DSM_GetSDA();
  LowerClock();
  return notAcknowledged ? kSmDataNack : kSmOk;
}

uint16_t SingleMasterRun::DSM_ReadByteAck(uint8_t* destination, bool acknowledge) {
  uint8_t value = 0;
  for (int i = 0; i < 8; ++i) {
    uint8_t bit = 0;
    uint16_t status = DSM_GenerateReadClock(&bit);
    if (status != kSmOk) return status;
    value = static_cast<uint8_t>((value << 1) | bit);
  }
  *destination = value;
  // Acknowledges by holding SDA low for one clock. Without acknowledgment, SDA is released, and
  // reading it low counts as lost arbitration.
  if (acknowledge) {
    DSM_SetSDA(0);
    uint16_t status = DSM_GenerateClock();
    DSM_SetSDA(1);
    return status;
  }
  if (!DSM_SetSDA(1)) return kSmArbitrationLost;
  return DSM_GenerateClock();
}

void SingleMasterRun::DSMCleanBus() {
  // The stretch time-out is saved and restored. When the wiring ignores stretching, a zero
  // time-out makes each SCL release a single check.
  uint32_t timeout = timeoutMs_;
  if (wiring_.cleanupIgnoresStretching) timeoutMs_ = 0;
  DSM_SetSDA(1);
  for (unsigned i = 0; i < kCleanupPulses; ++i) {
    // Up to nine clocks, stopping after the first good clock that leaves SDA high.
    if (DSM_GenerateClock() == kSmOk && DSM_GetSDA()) break;
  }
  DSM_GenerateStop();
  timeoutMs_ = timeout;
}

void SingleMasterRun::DSMWriteExtraIO(uint8_t value) {
  controlCopy_ = static_cast<uint8_t>(controlCopy_ & ~kControlOutputDirectionBits);
  WriteRegister(kControlRegister, controlCopy_);
  // Only the low seven data bits change, and bit 7 keeps its copy. Example: value 0xFF over data
  // 0x80 writes 0xFF, and over 0x00 writes 0x7F.
  dataCopy_ = static_cast<uint8_t>((value & kExtraLinesMask) | (dataCopy_ & ~kExtraLinesMask));
  WriteRegister(kDataRegister, dataCopy_);
}

uint8_t SingleMasterRun::DSMReadExtraIO() {
  controlCopy_ = static_cast<uint8_t>(controlCopy_ | kControlOutputDirectionBits);
  WriteRegister(kControlRegister, controlCopy_);
  clock_.StallUs(clock_.context, kExtraInputSettleUs);
  dataCopy_ = ReadRegister(kDataRegister);
  return static_cast<uint8_t>(dataCopy_ & kExtraInputMask);
}

// ---- transfer phases ------------------------------------------------------------------

// A not-acknowledged address byte ends the run with stop; other failures end it as they are.
uint16_t SingleMasterRun::AddressFailed(uint16_t status) {
  if (status != kSmDataNack) return status;
  uint16_t stop = DSM_GenerateStop();
  // A failed stop's own status wins over the address NACK.
  return stop != kSmOk ? stop : static_cast<uint16_t>(kSmAddressNack);
}

uint16_t SingleMasterRun::WriteAddress() {
  uint16_t status = DSM_WriteByte(writeByte_);
  if (status == kSmOk && addressTenBit_) status = DSM_WriteByte(secondByte_);
  return status == kSmOk ? static_cast<uint16_t>(kSmOk) : AddressFailed(status);
}

uint16_t SingleMasterRun::ReadAddress() {
  // The read byte is the write byte with bit 0 set, e.g. 0xA0 becomes 0xA1.
  uint8_t readByte = static_cast<uint8_t>(writeByte_ + 1);
  // Ten-bit reads first send both address bytes as a write, then a repeated start, then the prefix
  // with the read bit.
  if (addressTenBit_) {
    uint16_t status = DSM_WriteByte(writeByte_);
    if (status == kSmOk) status = DSM_WriteByte(secondByte_);
    if (status != kSmOk) return AddressFailed(status);
    status = DSM_GenerateStart();
    if (status != kSmOk) return status;
  }
  uint16_t status = DSM_WriteByte(readByte);
  return status == kSmOk ? static_cast<uint16_t>(kSmOk) : AddressFailed(status);
}

uint16_t SingleMasterRun::WriteData(const uint8_t* data, uint32_t length) {
  for (uint32_t i = 0; i < length; ++i) {
    uint16_t status = DSM_WriteByte(data[i]);
    if (status == kSmDataNack) {
      // A NACKed data byte ends the transfer with a stop and reports kSmDataNack unless the stop
      // fails. Length 0 writes nothing.
      uint16_t stop = DSM_GenerateStop();
      return stop != kSmOk ? stop : static_cast<uint16_t>(kSmDataNack);
    }
    if (status != kSmOk) return status;
  }
  return kSmOk;
}

uint16_t SingleMasterRun::ReadData(uint8_t* data, uint32_t length) {
  // SDA is released first so the slave can drive it. The last byte goes unacknowledged (i + 1 <
  // length), and length 0 reads nothing.
  DSM_SetSDA(1);
  for (uint32_t i = 0; i < length; ++i) {
    uint16_t status = DSM_ReadByteAck(&data[i], i + 1 < length);
    if (status != kSmOk) return status;
  }
  return kSmOk;
}

uint16_t SingleMasterRun::RunOperation(uint32_t operation, uint32_t length1, uint32_t length2,
                                       uint8_t* buffer1, uint8_t* buffer2) {
  uint16_t status = kSmOk;
  switch (operation) {
    case kSmOpRead:
      if ((status = DSM_GenerateStart()) != kSmOk) return status;
      if ((status = ReadAddress()) != kSmOk) return status;
      if ((status = ReadData(buffer1, length1)) != kSmOk) return status;
      return DSM_GenerateStop();
    case kSmOpWrite:
      if ((status = DSM_GenerateStart()) != kSmOk) return status;
      if ((status = WriteAddress()) != kSmOk) return status;
      if ((status = WriteData(buffer1, length1)) != kSmOk) return status;
      return DSM_GenerateStop();
    // Combined operations send buffer2/length2 first, then a repeated start, then buffer1/length1
    // in the named direction.
    case kSmOpCombinedRead:
      if ((status = DSM_GenerateStart()) != kSmOk) return status;
      if ((status = WriteAddress()) != kSmOk) return status;
      if ((status = WriteData(buffer2, length2)) != kSmOk) return status;
      if ((status = DSM_GenerateStart()) != kSmOk) return status;
      if ((status = ReadAddress()) != kSmOk) return status;
      if ((status = ReadData(buffer1, length1)) != kSmOk) return status;
      return DSM_GenerateStop();
    case kSmOpCombinedWrite:
      if ((status = DSM_GenerateStart()) != kSmOk) return status;
      if ((status = WriteAddress()) != kSmOk) return status;
      if ((status = WriteData(buffer2, length2)) != kSmOk) return status;
      if ((status = DSM_GenerateStart()) != kSmOk) return status;
      if ((status = WriteAddress()) != kSmOk) return status;
      if ((status = WriteData(buffer1, length1)) != kSmOk) return status;
      return DSM_GenerateStop();
    // The extra I/O operations touch only buffer1[0] and make no bus traffic. The check operation
    // ends after Execute's adapter check.
    case kSmOpExtraInput:
      buffer1[0] = DSMReadExtraIO();
      return kSmOk;
    case kSmOpExtraOutput:
      DSMWriteExtraIO(buffer1[0]);
      return kSmOk;
    case kSmOpCheck:
      return kSmOk;
    default:
      return kSmUnknownOperation;
  }
}

uint16_t SingleMasterRun::Execute(uint32_t operation, uint32_t bitrate, uint16_t slaveAddress,
                                  uint32_t length1, uint32_t length2, uint8_t* buffer1, uint8_t* buffer2) {
  uint16_t status = kSmOk;
  // The bit rate is checked before the address. Example: address 0x250 at 500000 bit/s gives
  // kSmBadBitrate, and at 100000 gives kSmBadAddress.
  if (bitrate == 0) {
    status = kSmBadBitrate;
  } else if (slaveAddress >= kFirstBadAddress) {
    status = bitrate <= kHighestBitrate ? kSmBadAddress : kSmBadBitrate;
  } else if (bitrate > kHighestBitrate) {
    status = kSmBadBitrate;
  } else {
    timing_ = OrvikSmTimingFor(bitrate);
    // Rounding goes to the low phase. Example: 300000 bit/s gives period 3, half 1 and quarter 0
    // us, so low is 2 us, high 1 us and the sample comes at the rise.
    lowTicks_ = PaceTicks(timing_.period - timing_.half);
    highTicks_ = PaceTicks(timing_.half);
    sampleTicks_ = PaceTicks(timing_.quarter);
    uint64_t now = clock_.PaceNow(clock_.context);
    // fall_ is set one low phase in the past, so the first RaiseClock does not wait. It is clamped
    // at 0 near the start of the clock.
    fall_ = now > lowTicks_ ? now - lowTicks_ : 0;
    ReadCopies();
    if (!AdapterPresent()) status = kSmNoAdapter;
  }
  if (status != kSmOk) return status;

  // Read again because the adapter check may have changed the copies and the port.
  ReadCopies();
  addressTenBit_ = slaveAddress >= kFirstTenBitAddress;
  if (addressTenBit_) {
    // Ten-bit: 0xF0 plus twice address bits 9 and 8, then the low byte. Example: 0x1A5 gives 0xF2
    // and 0xA5.
    writeByte_ = static_cast<uint8_t>(kTenBitPrefix + 2 * ((slaveAddress >> 8) & 3));
    secondByte_ = static_cast<uint8_t>(slaveAddress & 0xFF);
  } else {
    // Seven-bit: 0x50 becomes write byte 0xA0.
    writeByte_ = static_cast<uint8_t>(slaveAddress << 1);
  }
  status = RunOperation(operation, length1, length2, buffer1, buffer2);
  // Statuses 1 to 6 and an unknown operation clean the bus, even when a stop was already sent.
  if ((status >= kSmBusBusy && status <= kSmAddressNack) || status == kSmUnknownOperation) DSMCleanBus();
  return status;
}

}  // namespace orvik::drivers

// Integer divisions. Example: 100000 bit/s gives 10, 5 and 2 us, and rate 0 gives all zeros.
extern "C" OrvikSmTiming OrvikSmTimingFor(uint32_t bitrate) {
  OrvikSmTiming t = {0, 0, 0};
  if (bitrate == 0) return t;
  t.period = 1000000u / bitrate;
  t.half = 500000u / bitrate;
  t.quarter = 250000u / bitrate;
  return t;
}

extern "C" void DualSM_Execute(const OrvikPortIo* port, const OrvikClock* clock, OrvikSmWiring wiring,
                               uint16_t portBase, uint32_t operation, uint32_t bitrate, uint16_t slaveAddress,
                               const uint32_t* length1, const uint32_t* length2, uint8_t* buffer1,
                               uint8_t* buffer2, uint16_t* status, uint32_t stretchTimeoutMs) {
  // One run per call. The lengths are dereferenced here and not written back.
  orvik::drivers::SingleMasterRun run(*port, *clock, orvik::drivers::SmWiringOf(wiring), portBase,
                                      stretchTimeoutMs);
  *status = run.Execute(operation, bitrate, slaveAddress, *length1, *length2, buffer1, buffer2);
}
