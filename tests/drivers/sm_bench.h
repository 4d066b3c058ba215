#pragma once
// A printer port with a single-master adapter (either wiring) on a wire-level I2C bus, a
// register RAM chip at 0x50 and room for more devices; runs the engine directly.

#include <memory>
#include <string>
#include <vector>

#include "chip_on_wire.h"
#include "dual_sm.h"
#include "register_ram_chip.h"
#include "sim_seams.h"
#include "wire_faults.h"

namespace orvik::drivers::test {

inline constexpr uint16_t kPortBase = 0x378;
inline constexpr uint64_t kPortAccessNs = 1000;

struct SmBench {
  explicit SmBench(OrvikSmWiring w)
      : wiring(w),
        lines(w == kSmWiringFirst ? bench::kFirstAdapterWiring : bench::kSecondAdapterWiring),
        adapter(bus, lines),
        ram(bench::RegisterRamSettings{1, 256, 0}),
        slave(bus, 0x50, ram),
        seams(clock, port, w == kSmWiringFirst ? 1000000000ull : 10000000ull) {
    port.Plug(&adapter);
    // An idle bus: both lines released.
    port.Preset(0x00, w == kSmWiringFirst ? 0x08 : 0x00);
    bus.Attach(&slave);
  }

  uint16_t Run(uint32_t op, uint32_t bitrate, uint16_t address, std::vector<uint8_t>& first,
               std::vector<uint8_t>* second = nullptr, uint32_t timeoutMs = 10) {
    uint32_t l1 = static_cast<uint32_t>(first.size()),
             l2 = second ? static_cast<uint32_t>(second->size()) : 0;
    uint16_t status = 0xFFFF;
    DualSM_Execute(&seams.Seams().port, &seams.Seams().clock, wiring, kPortBase, op, bitrate, address, &l1,
                   &l2, first.data(), second ? second->data() : first.data(), &status, timeoutMs);
    return status;
  }

  bool BusIdle() const { return bus.Levels().scl && bus.Levels().sda; }

  // Whether a write of the port leaves the adapter's SCL driver released.
  bool ReleasesScl(const bench::PortWrite& w) const {
    return w.offset == (lines.sclOnControl ? 2u : 0u) && ((w.value >> lines.sclBit) & 1) != lines.sclLowValue;
  }

  OrvikSmWiring wiring;
  const bench::LineWiring& lines;
  bench::SimClock clock;
  bench::WireBus bus;
  bench::PrinterPort port{clock, kPortBase, kPortAccessNs};
  bench::LineAdapter adapter;
  bench::RegisterRamChip ram;
  bench::ChipOnWire slave;
  SimSeams seams;
};

// The bytes on the wire after each start, as (byte, acknowledged) pairs, decoded from the edges.
struct WireByte {
  uint8_t value;
  bool acked;
  bool operator==(const WireByte& o) const { return value == o.value && acked == o.acked; }
};

inline std::vector<std::vector<WireByte>> DecodeWire(const std::vector<bench::WireEdge>& edges) {
  std::vector<std::vector<WireByte>> out;
  bool scl = true, sda = true;
  unsigned bits = 0;
  unsigned value = 0;
  for (const bench::WireEdge& e : edges) {
    if (e.scl != scl) {
      if (e.scl && !out.empty()) {
        if (bits < 8) {
          value = (value << 1) | (e.sda ? 1 : 0);
          ++bits;
        } else {
          out.back().push_back({static_cast<uint8_t>(value), !e.sda});
          bits = 0;
          value = 0;
        }
      }
      scl = e.scl;
    } else if (e.sda != sda) {
      if (scl && !e.sda) {
        out.emplace_back();
        bits = 0;
        value = 0;
      }
      sda = e.sda;
    }
  }
  return out;
}

// The lines as events: 'S' start and 'P' stop (SDA falling or rising while SCL is high),
// 'r' and 'f' SCL rising and falling.  SDA changes while SCL is low carry data and are left out.
inline std::string LineEvents(const std::vector<bench::WireEdge>& edges) {
  std::string out;
  bench::WireLevels at;
  for (const bench::WireEdge& e : edges) {
    if (e.scl != at.scl) {
      out += e.scl ? 'r' : 'f';
    } else if (e.sda != at.sda && e.scl) {
      out += e.sda ? 'P' : 'S';
    }
    at.scl = e.scl;
    at.sda = e.sda;
  }
  return out;
}

}  // namespace orvik::drivers::test
