#pragma once
// One driver's frame over the simulated port: the adapter of its kind on the port at 0x378,
// a register RAM at 0x50, the hardware description listing that port as controller 0.

#include <cstring>
#include <vector>

#include "chip_on_wire.h"
#include "driver_frame.h"
#include "multimaster_adapter.h"
#include "register_ram_chip.h"
#include "sim_seams.h"

namespace orvik::drivers::test {

inline constexpr uint16_t kFramePort = 0x378;

struct FrameBench {
  explicit FrameBench(OrvikDriverKind kind)
      : profile(*OrvikDriverProfileOf(kind)),
        line(bus, kind == kDriverKasdel ? bench::kSecondAdapterWiring : bench::kFirstAdapterWiring),
        ram(bench::RegisterRamSettings{1, 256, 0}),
        slave(bus, 0x50, ram),
        seams(clock, port, kind == kDriverMerrin ? 1000000000ull : 10000000ull) {
    if (kind == kDriverPurnam) {
      port.Plug(&multimaster);
      multimaster.Attach(0x50, &ram);
    } else {
      port.Plug(&line);
      port.Preset(0x00, kind == kDriverMerrin ? 0x08 : 0x00);
    }
    bus.Attach(&slave);
    seams.hardwareDescription[0] = kFramePort;
  }

  static BusTransferRequest Block(uint32_t command) {
    BusTransferRequest b;
    std::memset(&b, 0, sizeof(b));
    b.command = command;
    b.portNumber = 1;
    b.bitrate = 100000;
    b.stretchTimeout = 10;
    b.slaveAddress = 0x50;
    b.status = 0x1234;
    return b;
  }

  // Runs DoIO on a copy exactly as long as the driver's block, and checks the bookkeeping
  // every request must leave behind: the mutex free, every lock released.
  void Run(BusTransferRequest& block) {
    std::vector<uint8_t> bytes(profile.blockLength);
    std::memcpy(bytes.data(), &block, profile.blockLength);
    DoIO(&profile, &seams.Seams(), reinterpret_cast<BusTransferRequest*>(bytes.data()));
    std::memcpy(&block, bytes.data(), profile.blockLength);
    balanced = !seams.mutexHeld && seams.mutexErrors == 0 && seams.acquires == seams.mutexReleases &&
               seams.locks == seams.releases;
  }

  const OrvikDriverProfile& profile;
  bench::SimClock clock;
  bench::WireBus bus;
  bench::PrinterPort port{clock, kFramePort, 1000};
  bench::LineAdapter line;
  bench::MultiMasterAdapter multimaster;
  bench::RegisterRamChip ram;
  bench::ChipOnWire slave;
  SimSeams seams;
  bool balanced = false;
};

}  // namespace orvik::drivers::test
