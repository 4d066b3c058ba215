// Host overhead of the ROM device's read-back verification against its wire time.
//
// A ROM verification reads every cell back with its own write-then-read transfer: 78,848
// transfers (65,536 Program, 4,096 Packet26, 9,216 Character cells).  On the test bench's
// simulated bus each transfer costs virtual wire time at 100 kbit/s and the ROM family has
// no waits, so the physical limit of the run is its wire time; the real time it takes on
// the host is host overhead (building the requests, comparing, the bus model itself).
// The write (11,520 messages plus pulse-width checks) is shown beside it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fixture/rom_hex_image.h"
#include "fixture/rom_sim_host.h"
#include "rom_mcm_device.h"

namespace {

struct Figures {
  double hostMs = 0;
  double wireMs = 0;
  std::uint64_t transfers = 0;
  int result = 0;
};

using Clock = std::chrono::steady_clock;

// One fresh chip and device with the image parsed; the chip in ISP.
struct Rig {
  explicit Rig(const std::string& hexPath) {
    device.SetMemoryVariant(orvik::flash::kRomMemoryVariant);
    device.SetDelayVariant(orvik::flash::kRomDelayVariant);
    device.SetHexFileName(hexPath);
    parsed = device.ParseHexFile();
    host.Chip().SetState("isp", 1, 0);
  }
  orvik::romtest::RomSimHost host;
  orvik::flash::RomMcmDevice device{host};
  int parsed = 0;
};

template <class Step>
Figures Measure(Rig& rig, const Step& step) {
  rig.host.BenchBus().ResetLog();
  const std::uint64_t before = rig.host.BenchBus().TransferCount();
  const auto start = Clock::now();
  const int result = step();
  const auto stop = Clock::now();
  Figures f;
  f.hostMs = std::chrono::duration<double, std::milli>(stop - start).count();
  f.wireMs = rig.host.BenchBus().WireTimeNs() / 1e6;
  f.transfers = rig.host.BenchBus().TransferCount() - before;
  f.result = rig.parsed != 0 ? rig.parsed : result;
  return f;
}

void Print(const char* name, const Figures& f) {
  std::printf("%-8s %9llu %10.1f %9.2f %7.3f%%%s\n", name, static_cast<unsigned long long>(f.transfers),
              f.wireMs, f.hostMs, 100.0 * f.hostMs / f.wireMs, f.result != 0 ? "  (FAILED)" : "");
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::atoi(argv[1]) : 3;
  const orvik::romtest::RomImage image = orvik::romtest::MakeRomImage(2026);
  const std::string path = orvik::romtest::ScratchPath("rom_bench.hex");
  if (!orvik::romtest::WriteTextFile(path, orvik::romtest::RomHexText(image, 0xFFFFFFFF))) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf(
      "ROM device (SELA_ZENTH) on the simulated ROM chip at 100 kbit/s: write, then read-back verify\n");
  std::printf("%-8s %9s %10s %9s %8s\n", "step", "transfers", "wire ms", "host ms", "overhead");
  Figures bestWrite{};
  Figures bestVerify{};
  int failures = 0;
  for (int r = 0; r < repeats; ++r) {
    Rig rig(path);
    std::string results, unused;
    const Figures write = Measure(rig, [&] { return rig.device.WriteFlash(0, "", false, results, unused); });
    // The write already verified once; this is the verification on its own.
    const Figures verify =
        Measure(rig, [&] { return rig.device.VerifyWrittenFlash(0, "", false, results, unused, true); });
    if (write.result != 0 || verify.result != 0) ++failures;
    if (r == 0 || write.hostMs < bestWrite.hostMs) bestWrite = write;
    if (r == 0 || verify.hostMs < bestVerify.hostMs) bestVerify = verify;
  }
  Print("write", bestWrite);
  Print("verify", bestVerify);
  std::printf("write = WriteFlash (messages and its own verification); verify = VerifyWrittenFlash alone\n");
  std::printf("overhead = host time / wire time (the ROM family has no waits)\n");
  std::remove(path.c_str());
  return failures == 0 ? 0 : 1;
}
