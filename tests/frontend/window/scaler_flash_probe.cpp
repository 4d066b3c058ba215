// Loaded into a running Orvik.exe by the scaler page test: copies the simulated scaler's
// flash (the bench lives in that process) into "scaler_flash.bin" beside the program, then
// refuses to stay loaded.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_exports.h"

namespace {

constexpr uint32_t kScalerIspAddress = 0x4B;
constexpr uint32_t kFlashSize = 0x40000;

void CopyFlash() {
  HMODULE bench = GetModuleHandleA("Ostrel32.DLL");
  if (!bench) return;
  auto read = reinterpret_cast<orvik::bench::BenchReadChipMemoryFn>(
      reinterpret_cast<void*>(GetProcAddress(bench, "BenchReadChipMemory")));
  if (!read) return;
  std::vector<uint8_t> flash(kFlashSize);
  flash.resize(read(kScalerIspAddress, "flash", 0, flash.data(), kFlashSize));
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string file = path;
  file = file.substr(0, file.find_last_of('\\') + 1) + "scaler_flash.bin";
  if (FILE* out = std::fopen(file.c_str(), "wb")) {
    std::fwrite(flash.data(), 1, flash.size(), out);
    std::fclose(out);
  }
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  CopyFlash();
  return FALSE;
}
