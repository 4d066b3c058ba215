// Loaded into a running Orvik.exe by the window tests and the picture taker (the bench lives
// in that process): carries out the requests of "bench_probe.in" beside the program through
// the bench's own exports, writes one result number a line into "bench_probe.out", then
// refuses to stay loaded, so the next load runs the next requests.
// Requests, one a line (numbers decimal or 0x hexadecimal):
//   read ADDRESS AREA OFFSET LENGTH FILE   a chip's memory into FILE beside the program;
//                                          the result is the number of bytes copied
//   fault RULE                             arms a fault (Key=Value pairs separated by ';');
//                                          the result is the fault's id, 0 when refused
//   reset                                  the bench configuration loaded again: fresh chips,
//                                          no faults; the result is 1, or 0 on failure
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_exports.h"

namespace {

using namespace orvik::bench;

std::string ProgramFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  const std::string file = path;
  return file.substr(0, file.find_last_of('\\') + 1);
}

template <typename Fn>
Fn BenchFunction(HMODULE bench, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(bench, name)));
}

uint32_t Number(const std::string& text) {
  return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 0));
}

uint32_t ReadMemory(HMODULE bench, const std::string& folder, std::istringstream& request) {
  std::string address, area, offset, length, file;
  request >> address >> area >> offset >> length >> file;
  auto read = BenchFunction<BenchReadChipMemoryFn>(bench, "BenchReadChipMemory");
  if (!read || file.empty()) return 0;
  std::vector<uint8_t> bytes(Number(length));
  bytes.resize(
      read(Number(address), area.c_str(), Number(offset), bytes.data(), static_cast<uint32_t>(bytes.size())));
  std::ofstream out(folder + file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return out ? static_cast<uint32_t>(bytes.size()) : 0;
}

uint32_t Carry(HMODULE bench, const std::string& folder, const std::string& line) {
  std::istringstream request(line);
  std::string verb;
  request >> verb;
  if (verb == "read") return ReadMemory(bench, folder, request);
  if (verb == "fault") {
    std::string rule;
    request >> rule;
    auto Arm = BenchFunction<BenchArmFaultFn>(bench, "BenchArmFault");
    return Arm ? Arm(rule.c_str()) : 0;
  }
  if (verb == "reset") {
    auto reset = BenchFunction<BenchResetFn>(bench, "BenchReset");
    return reset ? reset() : 0;
  }
  return 0;
}

void CarryOutRequests() {
  HMODULE bench = GetModuleHandleA("Ostrel32.DLL");
  const std::string folder = ProgramFolder();
  std::ifstream in(folder + "bench_probe.in");
  std::ofstream out(folder + "bench_probe.out", std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    out << (bench ? Carry(bench, folder, line) : 0) << "\n";
  }
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  CarryOutRequests();
  return FALSE;
}
