// Host overhead of AutoExecute through the whole road, per memory variant: "Flash.Sela"
// (registered), vexapi32.dll, the bench's Ostrel32.DLL and the simulated flash chip.
//
// The engine really waits its delays here (busy waits); the bench's wire is instantaneous
// but accounts each transfer's time at 100 kbit/s.  So
//   physical limit = wire time + the waits the protocol demands after each message
//   host overhead  = real run time - those waits
// (everything the PC adds: COM, the engine, the register access library, the stand-in and
// the chip model, and the waits' own overshoot).
#include <windows.h>
#include <ole2.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_control.h"
#include "fixture/hex_image.h"
#include "flash_engine.h"

namespace {

struct Case {
  int type;
  int variant;
  const char* name;
  double writeDelayMs;  // the type's default write delay (delay variant)
};

std::string ExeDir() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p(path);
  return p.substr(0, p.find_last_of('\\'));
}

}  // namespace

int main() {
  orvik::bench::BenchControl bench;
  if (!bench.Ok()) {
    std::fprintf(stderr, "Ostrel32.DLL with the bench exports is needed beside the program\n");
    return 2;
  }
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 2;
  IGeneric* generic = nullptr;
  ISelaIII* sela = nullptr;
  if (FAILED(CoCreateInstance(CLSID_Sela, nullptr, CLSCTX_INPROC_SERVER, IID_IGeneric,
                              reinterpret_cast<void**>(&generic))) ||
      FAILED(generic->QueryInterface(IID_ISelaIII, reinterpret_cast<void**>(&sela)))) {
    std::fprintf(stderr, "cannot create Flash.Sela: register Flash.dll first\n");
    return 2;
  }
  LARGE_INTEGER freq;
  QueryPerformanceFrequency(&freq);
  const Case cases[] = {{1, 1, "N1", 1.0}, {2, 2, "N2 128K", 2.0}, {3, 3, "N2 256K", 2.0}};
  const char* chipNames[] = {"", "N1", "N2_128K", "N2_256K"};
  std::printf(
      "AutoExecute through Flash.dll, vexapi32.dll and Ostrel32.DLL at 100 kbit/s "
      "(enter ISP, erase each section, include Test)\n");
  std::printf("%-8s %5s %-6s %9s %10s %10s %10s %10s %9s %12s\n", "variant", "type", "refs", "transfers",
              "wire ms", "waits ms", "limit ms", "run ms", "overhead", "host/transfer");
  int failures = 0;
  for (const Case& c : cases) {
    for (int pass = 0; pass < 2; ++pass) {  // 2nd pass: references from the CRC files
      const auto image = orvik::fixture::MakeHexImage(c.variant, 4242 + c.variant, 100);
      const std::string path = ExeDir() + "\\bench" + std::to_string(c.variant) + ".hex";
      orvik::fixture::WriteTextFile(path, image.hexText);
      int result = -1;
      generic->SetMcmType(c.type, &result);
      std::wstring wide(path.begin(), path.end());
      BSTR file = SysAllocString(wide.c_str());
      generic->SelectHexFile(&file, pass == 0 ? VARIANT_TRUE : VARIANT_FALSE, &result);
      SysFreeString(file);
      const std::string cfg =
          std::string("[Bus]\nLogLimit=0\n[Chip 41]\nModel=flash\nVariant=") + chipNames[c.variant] + "\n";
      bench.LoadConfig(cfg);
      bench.ResetLog();
      BSTR a = nullptr, b = nullptr, d = nullptr, e = nullptr;
      LARGE_INTEGER t0, t1;
      QueryPerformanceCounter(&t0);
      sela->AutoExecute(0, VARIANT_TRUE, VARIANT_FALSE, VARIANT_TRUE, VARIANT_FALSE, &a, &b, &d, &e, &result);
      QueryPerformanceCounter(&t1);
      SysFreeString(a);
      SysFreeString(b);
      SysFreeString(d);
      SysFreeString(e);
      const double runMs =
          1000.0 * static_cast<double>(t1.QuadPart - t0.QuadPart) / static_cast<double>(freq.QuadPart);
      const std::uint64_t wireNs = bench.WireTimeNs();
      const UINT n = bench.LogCount();
      double waitsMs = 0;
      for (UINT i = 0; i < n; ++i) {
        const std::size_t len = bench.LogBytes(i, false).size();
        if (len == 259)
          waitsMs += c.writeDelayMs;
        else if (len == 2 || len == 3)
          waitsMs += 400;  // sector or whole-flash erase
        else if (len == 5)
          waitsMs += 10;  // MISR request
      }
      const double wireMs = wireNs / 1e6;
      const double limit = wireMs + waitsMs;
      std::printf("%-8s %5d %-6s %9u %10.1f %10.1f %10.1f %10.1f %8.2f%% %9.3f ms%s\n", c.name, c.type,
                  pass == 0 ? "new" : "again", n, wireMs, waitsMs, limit, runMs,
                  100.0 * (runMs - waitsMs) / limit, n > 0 ? (runMs - waitsMs) / n : 0.0,
                  result != 0 ? "  (cycle FAILED)" : "");
      if (result != 0) ++failures;
    }
  }
  std::printf(
      "refs: new = HEX file selected with its CRC file removed (every reference calculated),\n"
      "      again = the same file again (written references from its CRC file)\n");
  std::printf("overhead = (run time - mandatory waits) / (wire time + mandatory waits); target <= 1%%\n");
  std::printf(
      "host/transfer = (run time - mandatory waits) / transfers: what the PC adds per bus transfer\n");
  sela->Release();
  generic->Release();
  CoUninitialize();
  return failures == 0 ? 0 : 1;
}
