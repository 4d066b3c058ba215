#pragma once
// A simulated printer port: data, status and control registers at a base address, each
// access costing simulated time, with an adapter plugged in that turns the registers into
// bus activity (the two single-master wirings, the multimaster adapter, or nothing).

#include <cstdint>
#include <vector>

#include "wire_bus.h"

namespace orvik::bench {

struct SimClock {
  uint64_t ns = 0;
};

// What is plugged into the port.
class PortAdapter {
 public:
  virtual ~PortAdapter() = default;
  virtual uint8_t Status(uint64_t ns) = 0;
  virtual void DataWritten(uint8_t data, uint64_t ns) {}
  virtual void ControlWritten(uint8_t control, uint64_t ns) {}
  // The data register as read back: the latch, or the lines in input direction.
  virtual uint8_t DataRead(uint8_t latch, uint8_t control) { return latch; }
};

// One write of a port register as the engine made it: the port's own output lines.
struct PortWrite {
  uint32_t offset;  // 0 data, 2 control
  uint8_t value;
  uint64_t ns;
};

class PrinterPort {
 public:
  PrinterPort(SimClock& clock, uint16_t base, uint64_t accessNs)
      : clock_(clock), base_(base), accessNs_(accessNs) {}

  void Plug(PortAdapter* adapter) { adapter_ = adapter; }
  void SetAccessNs(uint64_t ns) { accessNs_ = ns; }
  uint16_t Base() const { return base_; }

  uint8_t Read(uint32_t port);
  void Write(uint32_t port, uint8_t value);
  // Preset the registers without an access (the state a port is found in).
  void Preset(uint8_t data, uint8_t control);

  uint8_t Data() const { return data_; }
  uint8_t Control() const { return control_; }
  uint64_t Accesses() const { return accesses_; }
  uint64_t ForeignAccesses() const { return foreign_; }
  // Every write of the data or control register, whatever is plugged in.
  const std::vector<PortWrite>& Writes() const { return writes_; }

 private:
  SimClock& clock_;
  uint16_t base_;
  uint64_t accessNs_;
  PortAdapter* adapter_ = nullptr;
  uint8_t data_ = 0;
  uint8_t control_ = 0;
  uint64_t accesses_ = 0;
  uint64_t foreign_ = 0;  // accesses outside the three registers
  std::vector<PortWrite> writes_;
};

// Which register bit pulls which line low, for one single-master adapter wiring.
struct LineWiring {
  bool sclOnControl;  // SCL driver: control register (else data)
  uint8_t sclBit;
  uint8_t sclLowValue;
  bool sdaOnControl;
  uint8_t sdaBit;
  uint8_t sdaLowValue;
  uint8_t sclStatusBit;
  uint8_t sdaStatusBit;
  uint8_t fixedStatus;  // other status bits (the first wiring's presence pattern)
};

extern const LineWiring kFirstAdapterWiring;   // SCL: control bit 3 (0 = low), SDA: data bit 7 (1 = low)
extern const LineWiring kSecondAdapterWiring;  // SCL: control bit 3 (1 = low), SDA: control bit 1 (1 = low)

// A simple single-master adapter: open-drain drivers from register bits, lines read back on
// status bits.  The seven other data lines read `extraInputs` in input direction.
class LineAdapter : public PortAdapter {
 public:
  LineAdapter(WireBus& bus, const LineWiring& wiring);
  uint8_t Status(uint64_t ns) override;
  void DataWritten(uint8_t data, uint64_t ns) override;
  void ControlWritten(uint8_t control, uint64_t ns) override;
  uint8_t DataRead(uint8_t latch, uint8_t control) override;
  void SetExtraInputs(uint8_t value) { extraInputs_ = value; }

 private:
  void Update(uint64_t ns);
  WireBus& bus_;
  const LineWiring& wiring_;
  int driver_;
  uint8_t data_ = 0;
  uint8_t control_ = 0;
  uint8_t extraInputs_ = 0;
};

// An empty port: status lines float at one value, writes go nowhere.
class NoAdapter : public PortAdapter {
 public:
  explicit NoAdapter(uint8_t status) : status_(status) {}
  uint8_t Status(uint64_t) override { return status_; }

 private:
  uint8_t status_;
};

}  // namespace orvik::bench
