/*
 * Drives a probe library inside the running program through files placed beside it. RunBenchProbe
 * writes the request lines to bench_probe.in, makes the program load bench_probe.dll on a remote
 * thread, and reads back one number per request from bench_probe.out. ChipMemory sends a "read"
 * request, and the probe puts the requested bytes in a named file that ChipMemory then reads.
 * ZeroBitIn finds a bit at 0, and StuckAtOneRequest builds the "fault" request for that bit.
 */
#include "program_bench.h"

#include <windows.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace orvik::test {

namespace {

std::string Beside(const OrvikWindow& window, const std::string& name) {
  return window.Folder() + "\\" + name;
}

}  // namespace

std::vector<uint32_t> RunBenchProbe(const OrvikWindow& window, const std::vector<std::string>& requests) {
  const std::string out = Beside(window, "bench_probe.out");
  // The old output is removed first, so a probe that never runs leaves no stale numbers to be
  // counted.
  DeleteFileA(out.c_str());
  {
    std::ofstream in(Beside(window, "bench_probe.in"), std::ios::binary);
    for (const std::string& request : requests) in << request << "\n";
  }
  HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, window.ProcessId());
  if (!process) return {};
  const std::string probe = Beside(window, "bench_probe.dll");
  // The path, with its terminating zero, is copied into the program's memory because the remote
  // LoadLibraryA call reads its argument there.
  void* remote = VirtualAllocEx(process, nullptr, probe.size() + 1, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  WriteProcessMemory(process, remote, probe.c_str(), probe.size() + 1, nullptr);
  auto loadLibrary = reinterpret_cast<LPTHREAD_START_ROUTINE>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "LoadLibraryA")));
  HANDLE thread = CreateRemoteThread(process, nullptr, 0, loadLibrary, remote, 0, nullptr);
  if (thread) {
    // The wait lasts at most 30 seconds, and the output file is read afterwards either way.
    WaitForSingleObject(thread, 30000);
    CloseHandle(thread);
  }
  VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  std::ifstream results(out);
  std::vector<uint32_t> numbers;
  uint32_t n = 0;
  while (results >> n) numbers.push_back(n);
  // A count mismatch gives an empty list, for example 2 numbers for 3 requests or a missing output
  // file.
  if (numbers.size() != requests.size()) return {};
  return numbers;
}

std::vector<uint8_t> ChipMemory(const OrvikWindow& window, uint32_t address, const std::string& area,
                                uint32_t offset, uint32_t length) {
  const std::string file = "chip_memory.bin";
  DeleteFileA(Beside(window, file).c_str());
  std::ostringstream request;
  request << "read " << address << " " << area << " " << offset << " " << length << " " << file;
  const auto results = RunBenchProbe(window, {request.str()});
  // A result of 0 from the probe counts as a failed read.
  if (results.empty() || results[0] == 0) return {};
  std::ifstream in(Beside(window, file), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

StuckBit ZeroBitIn(const std::vector<uint8_t>& bytes, uint32_t baseOffset) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    // The mask goes 1, 2, …, 128 and then shifts out to 0, which ends the loop. For example, byte
    // 0xFE at index 3 with a base of 0x10 gives offset 0x13 and mask 1. If every byte is 0xFF, the
    // result has mask 0.
    for (uint8_t mask = 1; mask; mask = static_cast<uint8_t>(mask << 1)) {
      if (!(bytes[i] & mask)) return {baseOffset + static_cast<uint32_t>(i), mask};
    }
  }
  return {};
}

std::string StuckAtOneRequest(uint32_t address, const std::string& area, const StuckBit& bit) {
  return "fault Effect=stuck;Address=" + std::to_string(address) + ";Area=" + area +
         ";Offset=" + std::to_string(bit.offset) + ";Mask=" + std::to_string(bit.mask) + ";Value=1";
}

}  // namespace orvik::test
