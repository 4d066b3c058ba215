#pragma once
// The call lock of one engine object and the timing of its timed methods.
//
// The lock is an auto-reset event waited on without time-out: one method of the object
// runs at a time.  A call from the thread that already holds the lock (a progress callback
// calling back into the engine) is refused at once instead of waiting for ever.

#include <windows.h>

#include <atomic>
#include <cstdint>

namespace orvik::flash {

class CallGate {
 public:
  CallGate();
  ~CallGate();
  CallGate(const CallGate&) = delete;
  CallGate& operator=(const CallGate&) = delete;

  // Waits for the lock and notes the start count.  False (lock not taken) when this thread
  // already holds it.
  bool Enter();
  // Releases the lock; a timed call first stores its elapsed milliseconds.
  void Leave(bool timed);
  // True when the calling thread holds the lock.
  bool HeldByThisThread() const;

  // Milliseconds of the last timed call (0 before the first one).
  std::int32_t ElapsedMs() const { return elapsed_; }

 private:
  HANDLE event_;
  std::atomic<DWORD> owner_{0};
  LARGE_INTEGER start_{};
  std::int32_t elapsed_ = 0;
};

}  // namespace orvik::flash
