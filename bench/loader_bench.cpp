// The loader programs' speed: a 256 KB flash image sent as the library sends it (type message,
// 244-byte blocks, end of data), per scaler variant.
//   1. On the loader tests' 8051 interpreter, which hands the next message over as soon as the
//      reply is written: the 8051 machine cycles the loader spends per programmed byte.
//   2. On the test bench's scaler with its 8051 core (level 2) at 100 kbit/s: the host time of
//      the run against its bus time, the physical limit of a real run.
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench_builder.h"
#include "bench_config.h"
#include "i2c_bus.h"
#include "loader_image.h"
#include "loader_protocol.h"
#include "parallel_flash.h"
#include "scaler.h"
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
  flash.SetLogging(false);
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
  const uint64_t bootCycles = rig.Cycles();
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
  const double hostSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
  ok = ok && std::equal(data.begin(), data.end(), flash.Array().Data());
  if (!ok) {
    std::fprintf(stderr, "loader %s: the run failed\n", name);
    return 1;
  }
  const double cycles = static_cast<double>(rig.Cycles() - bootCycles);
  const double busSeconds = bits / kBitRate;
  // A classic 8051 takes 12 clocks per machine cycle: the clock at which the core keeps pace
  // with the bus.
  const double paceMhz = cycles * 12.0 / busSeconds / 1e6;
  std::printf(
      "loader %-8s %zu bytes: %.1f 8051 cycles per programmed byte (the core keeps pace with the "
      "bus from %.1f MHz); bus time at 100 kbit/s %.2f s, host time %.2f s = %.3f x bus time\n",
      name, data.size(), cycles / data.size(), paceMhz, busSeconds, hostSeconds, hostSeconds / busSeconds);
  return 0;
}

// The same run on the bench: ISP upload, start, messages and reply polls on the simulated bus.
int RunOnBench(char variant, const char* name, const char* path) {
  using namespace orvik::bench;
  const auto image = orvik::loadertest::ReadLoaderHexFile(path);
  BenchConfig config;
  I2cBus bus;
  std::string error;
  const std::string text =
      "[Bus]\nClock=wire\n[Chip 0x4B]\nModel=scaler\nVariant=" + std::string(1, variant) +
      "\nFlash=SST39VF020\nLoader=2\n";
  if (!image.error.empty() || !ParseBenchConfig(text, config, error) || !BuildBench(config, bus, error)) {
    std::fprintf(stderr, "loader %s on the bench: %s%s\n", name, image.error.c_str(), error.c_str());
    return 1;
  }
  auto write = [&](uint8_t address, std::vector<uint8_t> bytes) {
    TransferRequest r;
    r.address = address;
    r.write = std::move(bytes);
    return bus.Transfer(r).Ok();
  };
  auto read = [&](size_t n) {
    TransferRequest r;
    r.kind = TransferKind::kRead;
    r.address = kLoaderSlaveAddress;
    r.readLength = n;
    return bus.Transfer(r).read;
  };
  auto ask = [&](const std::vector<uint8_t>& m, size_t n) {
    if (!write(kLoaderSlaveAddress, m)) return std::vector<uint8_t>{};
    for (int i = 0; i < 4095; ++i) {
      auto r = read(n);
      if (!r.empty() && r[0] == 'r') return r;
    }
    return std::vector<uint8_t>{};
  };
  std::vector<uint8_t> upload{0x35};
  upload.insert(upload.end(), image.bytes.begin(), image.bytes.end());
  using Clock = std::chrono::steady_clock;
  const auto t0 = Clock::now();
  std::vector<uint8_t> key{0x05};
  key.insert(key.end(), kDefaultScalerIspKey.begin(), kDefaultScalerIspKey.end());
  bool ok = write(0x4B, key) && write(0x4B, {0x15}) && write(0x4B, {0x20}) && write(0x4B, upload) &&
            write(0x4B, {0xF5});
  bool alive = false;
  for (int i = 0; ok && !alive && i < 4095; ++i) alive = read(1) == std::vector<uint8_t>{'l'};
  ok = alive && ask({0x02, 't', 2}, 2).size() == 2;
  const uint64_t wire0 = bus.WireTimeNs();
  std::vector<uint8_t> data(kImageBytes);
  uint32_t x = 54321;
  for (auto& b : data) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
  }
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
    const auto r = ask(m, 5);
    ok = r.size() == 5 && r[1] == 0 && r[2] == 1;
  }
  ok = ok && ask({0x04, 'f', uint8_t(last >> 16), uint8_t(last >> 8), uint8_t(last), 0x00}, 5).size() == 5;
  const double hostSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
  const double busSeconds = static_cast<double>(bus.WireTimeNs() - wire0) * 1e-9;
  std::vector<uint8_t> flash(data.size());
  bus.Chip(0x4B)->ReadMemory("flash", 0, flash.data(), flash.size());
  if (!ok || flash != data) {
    std::fprintf(stderr, "loader %s on the bench: the run failed\n", name);
    return 1;
  }
  std::printf(
      "loader %-8s on the bench's 8051 core (level 2): 256 KB in %.2f s of bus time at 100 kbit/s "
      "(replies polled until ready); host time %.2f s = %.3f x bus time\n",
      name, busSeconds, hostSeconds, hostSeconds / busSeconds);
  return 0;
}

}  // namespace

int main() {
  int rc = Run(ScalerVariant::kC, "LOADERC", ORVIK_LOADER_HEX_C);
  rc |= Run(ScalerVariant::kM, "LOADERMM", ORVIK_LOADER_HEX_M);
  rc |= RunOnBench('c', "LOADERC", ORVIK_LOADER_HEX_C);
  rc |= RunOnBench('m', "LOADERMM", ORVIK_LOADER_HEX_M);
  return rc;
}
