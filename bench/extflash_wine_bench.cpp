// Host overhead of the external-flash library's two channels through the whole Windows
// road: Ardo_Ifc_Vex.dll (with the bench's test loaders), vexapi32.dll, the bench's
// Ostrel32.DLL and the simulated scaler (SST39VF020, behavioural loader), at 100 kbit/s.
//
// The bench's wire is instantaneous but accounts each transfer's time at 100 kbit/s, and
// the flash's busy times run on that wire clock, so
//   physical limit = wire time (+ the loader start's 100 ms wait, a demanded wait)
//   host overhead  = (run time - that wait) / wire time: everything the PC adds.
// The loader run writes and verifies a whole 256 KB image; the direct run needs some 15
// transfers per byte (hours of wire time for 256 KB), so it runs a 16 KB slice and the
// figure holds per byte.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "progress_callback.h"
#include "vexapi32.h"

namespace {

using LoadConfigText = UINT(WINAPI*)(const char*);
using ResetLog = UINT(WINAPI*)();
using GetLogText = UINT(WINAPI*)(char*, UINT);
using GetWireTime = UINT(WINAPI*)(unsigned long long*);
using InitFn = std::uint8_t(WINAPI*)(const char*, DeviceParameters*, std::uint16_t);
using ByteFn = std::uint8_t(WINAPI*)();
using IntFn = std::int32_t(WINAPI*)();
using SetDeviceFn = std::int32_t(WINAPI*)(std::int32_t);
using ReadHexFn = std::int32_t(WINAPI*)(const char*, std::int32_t*, std::uint32_t*);

constexpr double kStartWaitMs = 100.0;

std::string ExeDir() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p(path);
  return p.substr(0, p.find_last_of('\\'));
}

// A HEX file of `size` bytes of a pattern without runs of 0xFF.
std::string WriteHex(std::size_t size) {
  const std::string path = ExeDir() + "\\bench_" + std::to_string(size) + ".hex";
  FILE* f = std::fopen(path.c_str(), "wb");
  for (std::size_t at = 0; at < size; at += 16) {
    if (at % 0x10000 == 0) {
      const unsigned upper = static_cast<unsigned>(at >> 16);
      std::fprintf(f, ":02000004%04X%02X\r\n", upper,
                   (0x100 - (2 + 4 + (upper >> 8) + (upper & 0xFF))) & 0xFF);
    }
    unsigned sum = 16 + ((at >> 8) & 0xFF) + (at & 0xFF);
    std::fprintf(f, ":10%04X00", static_cast<unsigned>(at & 0xFFFF));
    for (int i = 0; i < 16; ++i) {
      const unsigned b = static_cast<unsigned>((at + i) * 13 + (at >> 8)) % 255;
      sum += b;
      std::fprintf(f, "%02X", b);
    }
    std::fprintf(f, "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
  }
  std::fprintf(f, ":00000001FF\r\n");
  std::fclose(f);
  return path;
}

// The number of the last transfer in the log (the log keeps only its last entries).
unsigned long TransferCount(GetLogText logText) {
  std::string text(logText(nullptr, 0), '\0');
  logText(&text[0], static_cast<UINT>(text.size()));
  const std::size_t hash = text.rfind('#');
  return hash == std::string::npos ? 0 : std::strtoul(text.c_str() + hash + 1, nullptr, 10);
}

}  // namespace

int main() {
  HMODULE bench = LoadLibraryA("Ostrel32.DLL");
  HMODULE ardo = LoadLibraryA("Ardo_Ifc_Vex.dll");
  if (bench == nullptr || ardo == nullptr) {
    std::fprintf(stderr, "Ostrel32.DLL and Ardo_Ifc_Vex.dll are needed beside the program\n");
    return 1;
  }
  auto loadConfig = reinterpret_cast<LoadConfigText>(GetProcAddress(bench, "BenchLoadConfigText"));
  auto resetLog = reinterpret_cast<ResetLog>(GetProcAddress(bench, "BenchResetLog"));
  auto logText = reinterpret_cast<GetLogText>(GetProcAddress(bench, "BenchGetLogText"));
  auto wireTime = reinterpret_cast<GetWireTime>(GetProcAddress(bench, "BenchGetWireTime"));
  auto init = reinterpret_cast<InitFn>(GetProcAddress(ardo, "_fnArdo_Ifc_Init_Vex@12"));
  auto exitLibrary = reinterpret_cast<ByteFn>(GetProcAddress(ardo, "_fnArdo_Ifc_Exit_Vex@0"));
  auto setDevice = reinterpret_cast<SetDeviceFn>(GetProcAddress(ardo, "_fnArdo_Ifc_Set_Device@4"));
  auto readHex = reinterpret_cast<ReadHexFn>(GetProcAddress(ardo, "_fnArdo_Ifc_Readhexfile@12"));
  auto erase = reinterpret_cast<ByteFn>(GetProcAddress(ardo, "_fnArdo_Ifc_EraseEeprom@0"));
  auto flashLoader = reinterpret_cast<IntFn>(GetProcAddress(ardo, "_fnArdo_Ifc_FlashEeprom_Loader@0"));
  auto verifyLoader = reinterpret_cast<IntFn>(GetProcAddress(ardo, "_fnArdo_Ifc_VerifyEeprom_Loader@0"));
  auto flashDirect = reinterpret_cast<IntFn>(GetProcAddress(ardo, "_fnArdo_Ifc_FlashEeprom_Direct@0"));
  auto verifyDirect = reinterpret_cast<IntFn>(GetProcAddress(ardo, "_fnArdo_Ifc_VerifyEeprom_Direct@0"));
  if (!loadConfig || !resetLog || !logText || !wireTime || !init || !flashLoader || !flashDirect) {
    std::fprintf(stderr, "an export is missing\n");
    return 1;
  }
  loadConfig(
      "[Bus]\nBitrate=100000\nClock=wire\nLogLimit=1000\n"
      "[Chip 0x4B]\nModel=scaler\nVariant=c\nFlash=SST39VF020\nLoader=1\n");
  DeviceParameters record{};
  record.bitrate = 100000;
  record.deviceAddress = 0x96;
  record.printerPort = 1;
  if (init("SingleMaster", &record, 0) != 0 || setDevice('c') != 0) {
    std::fprintf(stderr, "the library could not be initialised\n");
    return 1;
  }
  LARGE_INTEGER freq;
  QueryPerformanceFrequency(&freq);
  std::printf(
      "External-flash library over vexapi32.dll, Ostrel32.DLL and the simulated scaler, 100 kbit/s\n");
  std::printf("%-22s %9s %10s %12s %12s %12s %9s %14s\n", "run", "bytes", "transfers", "wire ms", "run ms",
              "host ms", "overhead", "host us/xfer");
  struct Run {
    const char* name;
    std::size_t size;
    IntFn fn;
    double waitMs;
  } runs[] = {
      {"loader flash", 0x40000, flashLoader, kStartWaitMs},
      {"loader verify", 0x40000, verifyLoader, 0},
      {"direct flash (slice)", 0x4000, flashDirect, 0},
      {"direct verify (slice)", 0x4000, verifyDirect, 0},
  };
  int status = 0;
  for (const Run& run : runs) {
    std::int32_t count = 0;
    std::uint32_t highest = 0;
    if (readHex(WriteHex(run.size).c_str(), &count, &highest) != 0) return 1;
    if (run.fn == flashLoader || run.fn == flashDirect) erase();
    resetLog();
    LARGE_INTEGER t0, t1;
    QueryPerformanceCounter(&t0);
    const int result = run.fn();
    QueryPerformanceCounter(&t1);
    unsigned long long wireNs = 0;
    wireTime(&wireNs);
    const double runMs =
        1000.0 * static_cast<double>(t1.QuadPart - t0.QuadPart) / static_cast<double>(freq.QuadPart);
    const double wireMs = static_cast<double>(wireNs) / 1e6;
    const double hostMs = runMs - run.waitMs;
    const unsigned long transfers = TransferCount(logText);
    std::printf("%-22s %9zu %10lu %12.1f %12.1f %12.1f %8.2f%% %14.1f%s\n", run.name, run.size, transfers,
                wireMs, runMs, hostMs, 100.0 * hostMs / wireMs, 1000.0 * hostMs / transfers,
                result == 0 ? "" : "  (run failed)");
    if (result != 0) status = 1;
  }
  std::printf("overhead = (run time - demanded waits) / wire time; target for the loader run <= 2%%\n");
  exitLibrary();
  return status;
}
