/*
 * Simulates a printer port with three registers at a base address. Every read or write advances
 * the shared SimClock by accessNs_. Data and control writes are latched, logged and forwarded to
 * the plugged adapter, and status reads come from that adapter. LineAdapter turns register bits
 * into open-drain drives on a WireBus according to a LineWiring, and reads the line levels back
 * into status bits.
 */
#include "printer_port.h"

namespace orvik::bench {

namespace {
constexpr uint32_t kData = 0, kStatus = 1, kControl = 2;
constexpr uint8_t kInputDirectionBit = 0x20;  // control bit 5
}  // namespace

const LineWiring kFirstAdapterWiring = {true, 3, 0, false, 7, 1, 3, 7, 0x20};
const LineWiring kSecondAdapterWiring = {true, 3, 1, true, 1, 1, 3, 4, 0x00};

uint8_t PrinterPort::Read(uint32_t port) {
  clock_.ns += accessNs_;
  ++accesses_;
  uint32_t offset = port - base_;
  // Ports below base wrap the unsigned offset, hence both tests. With base 0x378, port 0x37B gives
  // offset 3: it counts as a foreign access, still costs time and reads 0xFF.
  if (port < base_ || offset > kControl) {
    ++foreign_;
    return 0xFF;
  }
  // With no adapter plugged in, data reads back the latch and status reads 0xFF.
  if (offset == kData) return adapter_ ? adapter_->DataRead(data_, control_) : data_;
  if (offset == kControl) return control_;
  return adapter_ ? adapter_->Status(clock_.ns) : 0xFF;
}

void PrinterPort::Preset(uint8_t data, uint8_t control) {
  data_ = data;
  control_ = control;
  if (adapter_) {
    // Preset takes no time, counts no access and logs no write. Control reaches the adapter before
    // data.
    adapter_->ControlWritten(control, clock_.ns);
    adapter_->DataWritten(data, clock_.ns);
  }
}

void PrinterPort::Write(uint32_t port, uint8_t value) {
  clock_.ns += accessNs_;
  ++accesses_;
  uint32_t offset = port - base_;
  if (port < base_ || offset > kControl) {
    ++foreign_;
    return;
  }
  // Status writes cost time but are neither logged nor forwarded.
  if (offset != kStatus) writes_.push_back({offset, value, clock_.ns});
  if (offset == kData) {
    data_ = value;
    if (adapter_) adapter_->DataWritten(value, clock_.ns);
  } else if (offset == kControl) {
    control_ = value;
    if (adapter_) adapter_->ControlWritten(value, clock_.ns);
  }
}

LineAdapter::LineAdapter(WireBus& bus, const LineWiring& wiring)
    : bus_(bus), wiring_(wiring), driver_(bus.AddDriver()) {}

void LineAdapter::Update(uint64_t ns) {
  uint8_t sclReg = wiring_.sclOnControl ? control_ : data_;
  uint8_t sdaReg = wiring_.sdaOnControl ? control_ : data_;
  // Both lines are recomputed on any register write. With the first wiring, control 0x00 has bit 3
  // == 0 and so pulls SCL low.
  bool sclLow = ((sclReg >> wiring_.sclBit) & 1) == wiring_.sclLowValue;
  bool sdaLow = ((sdaReg >> wiring_.sdaBit) & 1) == wiring_.sdaLowValue;
  bus_.Drive(driver_, sclLow, sdaLow, ns);
}

void LineAdapter::DataWritten(uint8_t data, uint64_t ns) {
  data_ = data;
  Update(ns);
}

void LineAdapter::ControlWritten(uint8_t control, uint64_t ns) {
  control_ = control;
  Update(ns);
}

uint8_t LineAdapter::Status(uint64_t ns) {
  // Timed releases such as the end of a clock stretch are applied before the lines are sampled.
  bus_.AdvanceTo(ns);
  WireLevels lines = bus_.Levels();
  uint8_t status = wiring_.fixedStatus;
  if (lines.scl) status |= static_cast<uint8_t>(1u << wiring_.sclStatusBit);
  if (lines.sda) status |= static_cast<uint8_t>(1u << wiring_.sdaStatusBit);
  return status;
}

uint8_t LineAdapter::DataRead(uint8_t latch, uint8_t control) {
  if ((control & kInputDirectionBit) == 0) return latch;
  // In input direction bits 0..6 come from extraInputs_, while bit 7 keeps the latch.
  return static_cast<uint8_t>((extraInputs_ & 0x7F) | (latch & 0x80));
}

}  // namespace orvik::bench
