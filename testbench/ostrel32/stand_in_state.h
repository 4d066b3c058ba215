#pragma once
// The state every export of the stand-in "Ostrel32.DLL" shares (i2c_exports.cpp: the NT bus
// access library's functions; bench_control_exports.cpp: the bench's own): the one
// process-wide lock, the session and the text helpers.  Every export runs its body through
// `guarded`, so it holds the lock and no C++ exception leaves the library.
#include <windows.h>
#include <oleauto.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "bench_session.h"

namespace orvik::bench::stand_in {

std::mutex& Lock();
// The session, made and configured on the first call.
BenchSession& Session();
// Configuration: ORVIK_BENCH_CONFIG, else bench.cfg beside the program, else the default.
void LoadConfiguration(BenchSession& s);
// The host's clock in nanoseconds (the bus's host clock when the configuration asks for it).
uint64_t HostNs();
// A new OLE string holding the bytes of `text`.
BSTR OleText(const std::string& text);
// Copies `text` (cut to size - 1 bytes, zero-terminated) and gives its whole length.
uint32_t CopyText(const std::string& text, char* buffer, uint32_t size);
std::string TextOf(const char* p);

// Runs `body(Session())` under the lock; `failure` when it throws.
template <typename R, typename F>
R guarded(R failure, F&& body) {
  try {
    std::lock_guard<std::mutex> held(Lock());
    return body(Session());
  } catch (...) {
    return failure;
  }
}

}  // namespace orvik::bench::stand_in
