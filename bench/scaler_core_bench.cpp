// The scaler's 8051 core: instructions per second on one core, and the host time to program
// a 256 KB image through a level-2 loader (the bench's test loader) against the time the same
// transfers take on the bus at 100 kbit/s.
//   scaler_core_bench <test loader .ihx> [repeats]
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench_builder.h"
#include "bench_config.h"
#include "i2c_bus.h"
#include "mcs51_core.h"
#include "scaler_ports.h"

using namespace orvik::bench;
using Clock = std::chrono::steady_clock;

namespace {

// Only data records (type 0) are used, placed at their 16-bit address field. Lines with no colon,
// or fewer than 11 characters after it, are skipped, and any gaps are filled with 0xFF.
std::vector<uint8_t> ReadIhx(const std::string& path) {
  std::ifstream in(path);
  std::vector<uint8_t> image;
  std::string line;
  while (std::getline(in, line)) {
    const size_t c = line.find(':');
    if (c == std::string::npos || line.size() < c + 11) continue;
    // i counts hex digits after the colon, and each call reads two of them as one byte.
    auto at = [&](size_t i) {
      return static_cast<uint8_t>(std::stoul(line.substr(c + 1 + i, 2), nullptr, 16));
    };
    // The byte count comes from digits 0 and 1 and the address from digits 2 to 5, high byte
    // first, so ":03001000…" gives n=3 at 0x0010.
    const unsigned n = at(0), address = at(2) << 8 | at(4);
    if (at(6) != 0) continue;
    if (image.size() < address + n) image.resize(address + n, 0xFF);
    for (unsigned i = 0; i < n; ++i) image[address + i] = at(8 + 2 * i);
  }
  return image;
}

double Seconds(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}

// A loop of MOVX reads, adds, register moves, 16-bit increments and compare-and-jump.
double InstructionsPerSecond() {
  Mcs51Core core;
  const uint8_t loop[] = {0x90, 0x00, 0x00, 0x7F, 0x00, 0xE0, 0x2F, 0xFF,
                          0xA3, 0xE5, 0x83, 0xB4, 0x40, 0xF7, 0x80, 0xF0};
  // The loop is copied to code address 0; the rate is the core's own instruction count divided by
  // the elapsed time.
  std::copy(std::begin(loop), std::end(loop), core.Code().begin());
  const auto start = Clock::now();
  core.Run(200000000);
  return static_cast<double>(core.Instructions()) / Seconds(start);
}

struct Master {
  I2cBus& bus;
  TransferResult Transfer(TransferKind kind, uint8_t address, std::vector<uint8_t> bytes, size_t n) {
    TransferRequest r;
    r.kind = kind;
    r.address = address;
    r.write = std::move(bytes);
    r.readLength = n;
    return bus.Transfer(r);
  }
  // Writes the message to the loader's address and then polls reads, up to 4095 of them, until a
  // reply starting with 'r' arrives; an empty vector means no reply came.
  std::vector<uint8_t> Ask(const std::vector<uint8_t>& m, size_t n) {
    Transfer(TransferKind::kWrite, kLoaderSlaveAddress, m, 0);
    for (int i = 0; i < 4095; ++i) {
      const TransferResult r = Transfer(TransferKind::kRead, kLoaderSlaveAddress, {}, n);
      if (r.Ok() && !r.read.empty() && r.read[0] == 'r') return r.read;
    }
    return {};
  }
};

// Uploads the loader, then sends the image as the library does: the type, blocks of 244
// bytes with their replies, the end of data.  Returns false when a reply was missing or bad.
bool ProgramImage(const std::vector<uint8_t>& loader, const std::vector<uint8_t>& image, double& hostSeconds,
                  double& busSeconds, uint64_t& instructions) {
  BenchConfig config;
  std::string error;
  // The bench has a wire-time clock and one scaler chip at 0x4B that uses loader level 2.
  if (!ParseBenchConfig("[Bus]\nClock=wire\n[Chip 0x4B]\nModel=scaler\nLoader=2\n", config, error))
    return false;
  I2cBus bus;
  if (!BuildBench(config, bus, error)) return false;
  Master m{bus};
  const auto start = Clock::now();
  std::vector<uint8_t> upload{0x35};
  upload.insert(upload.end(), loader.begin(), loader.end());
  // These writes to the chip, with the loader bytes prefixed by 0x35, ignore their results;
  // whether they worked shows only in the loader's answer polled next.
  for (const auto& w :
       std::vector<std::vector<uint8_t>>{{0x05, 0x51, 0x5A, 0x49, 0x53}, {0x15}, {0x20}, upload, {0xF5}}) {
    m.Transfer(TransferKind::kWrite, 0x4B, w, 0);
  }
  bool alive = false;
  // Up to 4095 one-byte reads wait for the loader to answer 'l'.
  for (int i = 0; i < 4095 && !alive; ++i) {
    alive = m.Transfer(TransferKind::kRead, kLoaderSlaveAddress, {}, 1).read == std::vector<uint8_t>{'l'};
  }
  bool ok = alive && m.Ask({0x02, 't', 2}, 2).size() == 2;
  for (uint32_t a = 0; ok && a < image.size(); a += 244) {
    const size_t n = std::min<size_t>(244, image.size() - a);
    // A block is its length (n+4), 'f', a 24-bit big-endian address, the data and an XOR of the
    // data. The image is 262,144 bytes, so it takes 1,075 blocks and the last one carries 88 bytes
    // with length 92.
    std::vector<uint8_t> block{static_cast<uint8_t>(n + 4), 'f', static_cast<uint8_t>(a >> 16),
                               static_cast<uint8_t>(a >> 8), static_cast<uint8_t>(a)};
    uint8_t check = 0;
    for (size_t i = 0; i < n; ++i) {
      block.push_back(image[a + i]);
      check ^= image[a + i];
    }
    block.push_back(check);
    const std::vector<uint8_t> reply = m.Ask(block, 5);
    // A reply counts only if it has five bytes with byte 1 equal to 0 and byte 2 equal to 1; the
    // first bad reply ends the loop.
    ok = reply.size() == 5 && reply[1] == 0 && reply[2] == 1;
  }
  ok = ok && m.Ask({0x04, 'f', 0x03, 0xFF, 0x10, 0}, 5).size() == 5;
  // The time stops before the flash is read back, so the comparison below is not counted.
  hostSeconds = Seconds(start);
  busSeconds = static_cast<double>(bus.WireTimeNs()) / 1e9;
  std::vector<uint8_t> flash(image.size());
  bus.Chip(0x4B)->ReadMemory("flash", 0, flash.data(), flash.size());
  std::string info = bus.Chip(0x4B)->Info();
  const size_t p = info.find("instructions=");
  // The number after "instructions=" is parsed up to its first non-digit; a missing field gives 0.
  instructions = p == std::string::npos ? 0 : std::stoull(info.substr(p + 13));
  return ok && flash == image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: scaler_core_bench <test loader .ihx> [repeats]\n");
    return 2;
  }
  const std::vector<uint8_t> loader = ReadIhx(argv[1]);
  // The repeat count is at least 1.
  const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  double best = 0;
  for (int i = 0; i < repeats; ++i) best = std::max(best, InstructionsPerSecond());
  std::printf("8051 core: %.1f M instructions/s on one core (aim: 50 M), %.2fx the aim\n", best / 1e6,
              best / 50e6);

  std::mt19937 rng(1);
  std::vector<uint8_t> image(0x40000);
  // % 0xFF gives 0 to 254, so no byte is 0xFF.
  for (uint8_t& b : image) b = static_cast<uint8_t>(rng() % 0xFF);  // no erased runs: every block is sent
  // host starts huge so the first run sets the minimum; bus keeps the last run's wire time.
  double host = 1e30, bus = 0;
  uint64_t instructions = 0;
  for (int i = 0; i < repeats; ++i) {
    double h = 0, b = 0;
    // A single failed run ends the bench with exit code 1.
    if (!ProgramImage(loader, image, h, b, instructions)) {
      std::printf("256 KB through the level-2 loader: FAILED (reply or flash contents)\n");
      return 1;
    }
    host = std::min(host, h);
    bus = b;
  }
  std::printf(
      "256 KB through the level-2 loader: host %.2f s, bus %.1f s at 100 kbit/s: %.1fx faster than the bus "
      "(%.0f M core instructions)\n",
      host, bus, bus / host, static_cast<double>(instructions) / 1e6);
  return 0;
}
