// Host overhead of the flash device's automatic cycle, per memory variant.
//
// The device runs on the test bench's simulated bus: every transfer costs virtual wire time
// at 100 kbit/s and every wait the engine must make (erase 400 ms, verify 10 ms, write
// 2 ms) advances the virtual clock instead of the real one.  The physical limit of a run is
// therefore wire time + mandatory waits; the real time the run takes on the host is pure
// host overhead (building messages, page lists, reference MISRs, the bus model itself).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "fixture/hex_image.h"
#include "fixture/misr_references_portable.h"
#include "fixture/sim_host.h"
#include "flash_mcm_device.h"

namespace {

const char* kVariantNames[] = {"", "N1", "N2 128K", "N2 256K"};
const char* kTypeNames[] = {"", "SELAIII_N1B_128", "SELAIII_N1D_128", "SELAIII_N1D_256"};

struct Figures {
  double hostMs;
  double wireMs;
  double waitMs;
  std::size_t transfers;
  int result;
};

Figures RunOnce(int variant, bool quickErase) {
  using Clock = std::chrono::steady_clock;
  orvik::fixture::HexImage image = orvik::fixture::MakeHexImage(variant, 1000 + variant, 100);
  char path[] = "/tmp/orvik-bench-XXXXXX.hex";
  int fd = mkstemps(path, 4);
  if (fd >= 0) close(fd);
  orvik::fixture::WriteTextFile(path, image.hexText);

  orvik::fixture::SimHost host(variant);
  orvik::flash::FlashMcmDevice device(host, host.MakeReferenceMisrs());
  device.SetMemoryVariant(variant);
  device.SetDelayVariant(2);
  device.SetHexFileName(path);
  int parsed = device.ParseHexFile();
  host.BenchBus().ResetLog();

  std::string erased, written, erasedMisrs, writtenMisrs;
  const auto start = Clock::now();
  int result = device.AutoExecute(kTypeNames[variant], 0, true, quickErase, true, false, erased, written,
                                  erasedMisrs, writtenMisrs);
  const auto stop = Clock::now();
  std::remove(path);
  Figures f;
  f.hostMs = std::chrono::duration<double, std::milli>(stop - start).count();
  f.wireMs = host.BenchBus().WireTimeNs() / 1e6;
  f.waitMs = static_cast<double>(host.WaitedMs());
  f.transfers = host.BenchBus().Log().Size();
  f.result = parsed != 0 ? parsed : result;
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::atoi(argv[1]) : 3;
  std::printf(
      "AutoExecute on the simulated flash chip at 100 kbit/s (enter ISP, include Test, no blank check)\n");
  std::printf("%-8s %-6s %9s %10s %10s %10s %9s %8s %9s %8s\n", "variant", "erase", "transfers", "wire ms",
              "waits ms", "limit ms", "cold ms", "overhead", "warm ms", "overhead");
  int failures = 0;
  for (int variant = 1; variant <= 3; ++variant) {
    for (bool quick : {false, true}) {
      Figures cold{};
      Figures best{};
      for (int r = 0; r < repeats; ++r) {
        if (r == 0) orvik::fixture::ClearPortableReferenceCache();
        Figures f = RunOnce(variant, quick);
        if (r == 0) cold = f;
        if (r == 1 || (r > 1 && f.hostMs < best.hostMs)) best = f;
        if (f.result != 0) ++failures;
      }
      if (repeats < 2) best = cold;
      const double limit = cold.wireMs + cold.waitMs;
      std::printf("%-8s %-6s %9zu %10.1f %10.1f %10.1f %9.2f %7.3f%% %9.2f %7.3f%%%s\n",
                  kVariantNames[variant], quick ? "quick" : "each", cold.transfers, cold.wireMs, cold.waitMs,
                  limit, cold.hostMs, 100.0 * cold.hostMs / limit, best.hostMs, 100.0 * best.hostMs / limit,
                  cold.result != 0 || best.result != 0 ? "  (cycle FAILED)" : "");
    }
  }
  std::printf(
      "cold: every reference MISR calculated; warm: best later run, references of pages seen before\n"
      "taken from the fixture's cache (as the engine takes them from its CRC files)\n");
  std::printf("overhead = host time / (wire time + mandatory waits); target <= 2%%\n");
  return failures == 0 ? 0 : 1;
}
