// The state every export of the stand-in shares: the one process-wide lock, the session
// (made and configured on first use) and the small text helpers.
#include "stand_in_state.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace orvik::bench::stand_in {

namespace {

// This holds the session created lazily by Session(), inside guarded and so under the lock. It
// lives until the process ends.
std::unique_ptr<BenchSession>& SessionSlot() {
  static std::unique_ptr<BenchSession> s;
  return s;
}

bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return false;
  }
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return true;
}

std::string HostProgramDirectory() {
  char path[MAX_PATH + 1] = {};
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p(path, n);
  const size_t slash = p.find_last_of("\\/");
  return slash == std::string::npos ? std::string(".") : p.substr(0, slash);
}

}  // namespace

std::mutex& Lock() {
  static std::mutex m;
  return m;
}

uint64_t HostNs() {
  // The frequency is read once, on the first call, since it is fixed while the system runs.
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  const uint64_t ticks = static_cast<uint64_t>(now.QuadPart);
  const uint64_t f = static_cast<uint64_t>(frequency.QuadPart);
  // Seconds and remainder are converted separately so that ticks * 1e9 never forms. For example, f
  // = 3,000,000 and ticks = 7,500,000 give 2e9 + 1,500,000 * 1e9 / 3e6 = 2,500,000,000 ns.
  return ticks / f * 1000000000ull + (ticks % f) * 1000000000ull / f;
}

void LoadConfiguration(BenchSession& s) {
  char env[4096] = {};
  const DWORD n = GetEnvironmentVariableA("ORVIK_BENCH_CONFIG", env, sizeof env);
  std::string text;
  // The variable is used only when set and short enough to fit. A longer value returns a size at
  // least sizeof env and falls back to bench.cfg.
  if (n > 0 && n < sizeof env) {
    if (!ReadFile(env, text)) {
      s.ConfigurationFailed(std::string("cannot read the bench configuration file ") + env +
                            " named by ORVIK_BENCH_CONFIG");
    } else {
      s.ConfigureText(text);
    }
  } else {
    const std::string path = HostProgramDirectory() + "\\bench.cfg";
    // A missing bench.cfg selects the built-in configuration, while an unreadable one fails.
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
      s.ConfigureDefault();
    } else if (!ReadFile(path, text)) {
      s.ConfigurationFailed("cannot read the bench configuration file " + path);
    } else {
      s.ConfigureText(text);
    }
  }
  // This runs after every branch, so the host clock matches the settings the session now holds,
  // even after a failure.
  if (s.ConfiguredBusSettings().hostClock) {
    s.Bus().SetHostClock(HostNs);
  } else {
    s.Bus().SetHostClock(nullptr);
  }
}

BenchSession& Session() {
  std::unique_ptr<BenchSession>& s = SessionSlot();
  // s is set before LoadConfiguration. If that throws, later calls keep this session and do not
  // reload.
  if (!s) {
    s = std::make_unique<BenchSession>();
    LoadConfiguration(*s);
  }
  return *s;
}

BSTR OleText(const std::string& text) {
  return SysAllocStringByteLen(text.c_str(), static_cast<UINT>(text.size()));
}

uint32_t CopyText(const std::string& text, char* buffer, uint32_t size) {
  if (buffer != nullptr && size > 0) {
    // The copy is cut to size - 1 bytes, so size 1 writes only the terminator. The whole length is
    // still returned.
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
  }
  return static_cast<uint32_t>(text.size());
}

std::string TextOf(const char* p) {
  return p == nullptr ? std::string() : std::string(p);
}

}  // namespace orvik::bench::stand_in
