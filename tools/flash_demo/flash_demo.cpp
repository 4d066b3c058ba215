// One automatic programming cycle through "Flash.Sela", as the front end runs it: select
// the device type and a HEX file, register a progress callback, AutoExecute of the type's
// family with entry into ISP (ISelaIII for the flash family, ISelaZenth for the ROM
// family), then print the per-section results (and the chip's MISRs for flash) and the end
// of Flash.log.  For every expect-<area>.bin beside the program (the ROM sample writes
// them) the chip's memory area is read through the bench and compared with it.
//   flash_demo.exe <type 1..21> <HEX file> [log lines to show]
#include <windows.h>
#include <ole2.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_control.h"
#include "flash_engine.h"

namespace {

std::string Narrow(BSTR b) {
  std::string s;
  if (b) {
    for (UINT i = 0; i < SysStringLen(b); ++i) s += static_cast<char>(b[i]);
  }
  return s;
}

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  for (;;) {
    const std::size_t next = text.find("@@@", at);
    parts.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
    if (next == std::string::npos) return parts;
    at = next + 3;
  }
}

int g_lastPercent = -1;
void __stdcall OnProgress(int percent) {
  if (percent / 10 != g_lastPercent / 10) std::printf("  progress %3d%%\n", percent);
  g_lastPercent = percent;
}

std::string ExeDir() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p(path);
  return p.substr(0, p.find_last_of('\\'));
}

// The ROM family's cycle: AutoExecute of ISelaZenth (write, verify, leave ISP).
int RomAutoExecute(IGeneric* generic) {
  ISelaZenth* zenth = nullptr;
  if (FAILED(generic->QueryInterface(IID_ISelaZenth, reinterpret_cast<void**>(&zenth)))) {
    std::printf("Flash.Sela has no ISelaZenth\n");
    return -1;
  }
  BSTR written = nullptr;
  int result = -1;
  const DWORD start = GetTickCount();
  zenth->AutoExecute(0, &written, &result);
  const DWORD took = GetTickCount() - start;
  BSTR message = nullptr;
  generic->GetErrorMessage(result, &message);
  std::printf("AutoExecute gave %d: %s (%.1f s)\n", result, Narrow(message).c_str(), took / 1000.0);
  SysFreeString(message);
  const char* sections[] = {"Program", "PK26", "Character"};
  const auto wr = Split(Narrow(written));
  std::printf("%-10s %6s\n", "section", "write");
  for (std::size_t i = 0; i < 3 && i < wr.size(); ++i) std::printf("%-10s %6s\n", sections[i], wr[i].c_str());
  SysFreeString(written);
  zenth->Release();
  return result;
}

// Compares each expect-<area>.bin beside the program with the chip's area at 41; false
// when one differs or cannot be read.
bool CompareChipMemory() {
  bool same = true;
  orvik::bench::BenchControl bench;
  for (const char* area : {"program", "packet26", "character"}) {
    std::vector<std::uint8_t> expected;
    if (FILE* f = std::fopen((ExeDir() + "\\expect-" + area + ".bin").c_str(), "rb")) {
      int c;
      while ((c = std::fgetc(f)) != EOF) expected.push_back(static_cast<std::uint8_t>(c));
      std::fclose(f);
    } else {
      continue;
    }
    if (!bench.Ok()) {
      std::printf("chip memory: the bench's Ostrel32.DLL cannot be reached\n");
      return false;
    }
    const std::vector<std::uint8_t> chip =
        bench.ReadMemory(41, area, 0, static_cast<std::uint32_t>(expected.size()));
    std::size_t at = 0;
    while (at < chip.size() && at < expected.size() && chip[at] == expected[at]) ++at;
    if (chip.size() == expected.size() && at == chip.size()) {
      std::printf("chip memory %-9s same as the image (%zu bytes)\n", area, chip.size());
    } else {
      std::printf("chip memory %-9s DIFFERS from the image at byte %zu of %zu\n", area, at, expected.size());
      same = false;
    }
  }
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: flash_demo <device type 1..21> <HEX file> [log lines]\n");
    return 2;
  }
  const int type = std::atoi(argv[1]);
  const std::string hex = argv[2];
  const int tail = argc > 3 ? std::atoi(argv[3]) : 12;
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 3;
  int status = 1;
  {
    IGeneric* generic = nullptr;
    ISelaIII* sela = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_Sela, nullptr, CLSCTX_INPROC_SERVER, IID_IGeneric,
                                  reinterpret_cast<void**>(&generic));
    if (FAILED(hr) || FAILED(generic->QueryInterface(IID_ISelaIII, reinterpret_cast<void**>(&sela)))) {
      std::fprintf(stderr, "cannot create Flash.Sela (0x%08lX): is Flash.dll registered?\n",
                   static_cast<unsigned long>(hr));
      if (generic) generic->Release();
      CoUninitialize();
      return 3;
    }
    int result = -1;
    // Errors come back as results and log lines: a console has nobody to answer a box.
    generic->EnableMessageBoxes(VARIANT_FALSE, &result);
    generic->SetLogging(1, &result);  // method lines and errors (level 2 logs every byte)
    generic->SetMcmType(type, &result);
    if (result == 62) result = 0;  // selected; the re-parse had no HEX file yet
    BSTR name = nullptr;
    int family = 0;
    if (result == 0) generic->GetMcmDeviceInterface(&family, &result);
    std::printf("device type %d (%s family), HEX file %s\n", type, family == 2 ? "ROM" : "flash",
                hex.c_str());
    if (result == 0) {
      std::wstring wide(hex.begin(), hex.end());
      BSTR file = SysAllocString(wide.c_str());
      generic->SelectHexFile(&file, VARIANT_TRUE, &result);
      SysFreeString(file);
      if (result != 0) std::printf("SelectHexFile gave %d\n", result);
    } else {
      std::printf("SetMcmType gave %d\n", result);
    }
    if (result == 0 && family == 2) {
      int ignored = 0;
      generic->SetProgressCallback(static_cast<long>(reinterpret_cast<std::uintptr_t>(&OnProgress)),
                                   &ignored);
      result = RomAutoExecute(generic);
      generic->SetProgressCallback(0, &ignored);
      status = result == 0 && CompareChipMemory() ? 0 : 1;
    } else if (result == 0) {
      int ignored = 0;
      generic->SetProgressCallback(static_cast<long>(reinterpret_cast<std::uintptr_t>(&OnProgress)),
                                   &ignored);
      BSTR erased = nullptr, erasedMisrs = nullptr, written = nullptr, writtenMisrs = nullptr;
      const DWORD start = GetTickCount();
      sela->AutoExecute(0, VARIANT_TRUE, VARIANT_FALSE, VARIANT_TRUE, VARIANT_FALSE, &erased, &erasedMisrs,
                        &written, &writtenMisrs, &result);
      const DWORD took = GetTickCount() - start;
      generic->SetProgressCallback(0, &ignored);
      BSTR message = nullptr;
      generic->GetErrorMessage(result, &message);
      std::printf("AutoExecute gave %d: %s (%.1f s)\n", result, Narrow(message).c_str(), took / 1000.0);
      SysFreeString(message);
      const char* sections[] = {"Program", "PK26", "Character", "Test"};
      const auto er = Split(Narrow(erased)), em = Split(Narrow(erasedMisrs));
      const auto wr = Split(Narrow(written)), wm = Split(Narrow(writtenMisrs));
      std::printf("%-10s %6s %6s  %s\n", "section", "erase", "write", "written MISR");
      for (std::size_t i = 0; i < 4 && i < er.size() && i < wr.size(); ++i) {
        std::printf("%-10s %6s %6s  %s\n", sections[i], er[i].c_str(), wr[i].c_str(),
                    i < wm.size() ? wm[i].c_str() : "");
      }
      for (std::size_t i = 0; i < em.size() && i < 4; ++i) {
        std::printf("erased MISR %-9s %s\n", sections[i], em[i].c_str());
      }
      SysFreeString(erased);
      SysFreeString(erasedMisrs);
      SysFreeString(written);
      SysFreeString(writtenMisrs);
      status = result == 0 ? 0 : 1;
    }
    SysFreeString(name);
    sela->Release();
    generic->Release();
  }
  CoUninitialize();

  // The end of Flash.log beside the program.
  const std::string log = ExeDir() + "\\Flash.log";
  std::vector<std::string> lines;
  if (FILE* f = std::fopen(log.c_str(), "rb")) {
    char buf[2048];
    while (std::fgets(buf, sizeof buf, f)) {
      std::string line(buf);
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      lines.push_back(line);
    }
    std::fclose(f);
  }
  std::printf("--- end of Flash.log (%zu lines) ---\n", lines.size());
  for (std::size_t i = lines.size() > static_cast<std::size_t>(tail) ? lines.size() - tail : 0;
       i < lines.size(); ++i) {
    std::printf("%s\n", lines[i].c_str());
  }
  return status;
}
