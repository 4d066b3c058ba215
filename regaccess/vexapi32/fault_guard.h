#pragma once
// Fault catching for the exports that must turn any fault inside them (an access violation
// included) into their failure result.  C++ exceptions are caught as well, so none can
// cross an export.
//
//   int32_t r = 0;
//   if (!CatchFaults([&] { r = Work(); })) return 18;
//
// i686: an exception-registration record on the fs:[0] chain whose handler resumes at a
// jump back into the guarded frame.  x86-64: a scope-table entry (table-based exception
// handling), so handlers nearer the fault still come first on both.
// Objects in the frames left by a fault are not destroyed.
#include <exception>
#include <utility>

extern "C" {
typedef void (*VexGuardedBody)(void* context);
// 0 when the body returned, 1 when a fault ended it.
int VexRunFaultGuarded(VexGuardedBody body, void* context);
}

namespace orvik::regaccess {

// Releases what a fault could have left held (the bus lock); run after every caught fault.
void RecoverAfterFault();

template <class F>
bool CatchFaults(F&& body) {
  struct Call {
    F* body;
    bool threw;
    static void Run(void* context) {
      Call* call = static_cast<Call*>(context);
      try {
        (*call->body)();
      } catch (...) {
        call->threw = true;
      }
    }
  } call{&body, false};
  bool faulted = VexRunFaultGuarded(&Call::Run, &call) != 0;
  if (faulted) RecoverAfterFault();
  return !faulted && !call.threw;
}

}  // namespace orvik::regaccess
