// The loader programs' own speed on the scaler's 8051 core (the interpreter of the loader tests):
// a 256 KB flash image sent as the library sends it (type message, 244-byte blocks, end of
// data), per scaler variant.  Printed: the 8051 machine cycles per programmed byte, the host
// time of the run, and the bus time of the same messages at 100 kbit/s, which is the physical
// limit of a real run.
#include <chrono>
#include <cstdio>
#include <vector>

#include "loader_image.h"
#include "parallel_flash.h"
#include "scaler_rig.h"

namespace {

using orvik::loadertest::ParallelFlash;
using orvik::loadertest::ScalerRig;
using orvik::loadertest::ScalerVariant;

constexpr size_t kImageBytes = 256 * 1024;
constexpr size_t kBlock = 244;
constexpr double kBitRate = 100000.0;

// Bits on the wire of one transfer of `bytes` bytes after the address byte: 9 bits per byte
// (with the acknowledge), start and stop.
double WireBits(size_t bytes) {
  return 9.0 * (bytes + 1) + 2.0;
}

int Run(ScalerVariant variant, const char* name, const char* path) {
  const auto image = orvik::loadertest::ReadLoaderHexFile(path);
  if (!image.error.empty()) {
    std::fprintf(stderr, "%s: %s\n", path, image.error.c_str());
    return 1;
  }
  ParallelFlash flash(2);
  flash.set_logging(false);
  ScalerRig rig(variant, flash);
  std::vector<uint8_t> data(kImageBytes);
  uint32_t x = 12345;
  for (auto& b : data) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
  }

  using Clock = std::chrono::steady_clock;
  const auto t0 = Clock::now();
  if (!rig.Boot(image.bytes)) return 1;
  const uint64_t boot_cycles = rig.core().cycles();
  double bits = 0;
  auto exchange = [&](const std::vector<uint8_t>& m, size_t reply) {
    bits += WireBits(m.size()) + WireBits(reply);
    return rig.Exchange(m) && rig.Read(reply)[0] == 'r';
  };
  bool ok = exchange({0x02, 't', 2}, 2);
  uint32_t last = 0;
  for (size_t at = 0; ok && at < data.size(); at += kBlock) {
    const size_t n = std::min(kBlock, data.size() - at);
    last = static_cast<uint32_t>(at);
    std::vector<uint8_t> m{uint8_t(n + 4), 'f', uint8_t(at >> 16), uint8_t(at >> 8), uint8_t(at)};
    uint8_t check = 0;
    for (size_t i = 0; i < n; ++i) {
      m.push_back(data[at + i]);
      check ^= data[at + i];
    }
    m.push_back(check);
    ok = exchange(m, 5) && rig.Read(5)[2] == 1;
  }
  ok = ok && exchange({0x04, 'f', uint8_t(last >> 16), uint8_t(last >> 8), uint8_t(last), 0x00}, 5);
  const double host_s = std::chrono::duration<double>(Clock::now() - t0).count();
  ok = ok && std::equal(data.begin(), data.end(), flash.array().data());
  if (!ok) {
    std::fprintf(stderr, "loader %s: the run failed\n", name);
    return 1;
  }
  const double cycles = static_cast<double>(rig.core().cycles() - boot_cycles);
  const double bus_s = bits / kBitRate;
  // A classic 8051 takes 12 clocks per machine cycle: the clock at which the core keeps pace
  // with the bus.
  const double pace_mhz = cycles * 12.0 / bus_s / 1e6;
  std::printf(
      "loader %-8s %zu bytes: %.1f 8051 cycles per programmed byte (the core keeps pace with the "
      "bus from %.1f MHz); bus time at 100 kbit/s %.2f s, host time %.2f s = %.3f x bus time\n",
      name, data.size(), cycles / data.size(), pace_mhz, bus_s, host_s, host_s / bus_s);
  return 0;
}

}  // namespace

int main() {
  int rc = Run(ScalerVariant::kC, "LOADERC", ORVIK_LOADER_HEX_C);
  rc |= Run(ScalerVariant::kM, "LOADERMM", ORVIK_LOADER_HEX_M);
  return rc;
}
