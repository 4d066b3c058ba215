/*
 * Implements CallGate over an auto-reset event created signalled, so the first Enter passes at
 * once and each Leave releases exactly one waiter. owner_ records the holding thread for the
 * re-entry check, and start_ records the performance-counter start for timing.
 */
#include "call_gate.h"

#include <new>

namespace orvik::flash {

CallGate::CallGate() : event_(CreateEventW(nullptr, FALSE, TRUE, nullptr)) {
  if (!event_) throw std::bad_alloc();
}

CallGate::~CallGate() {
  CloseHandle(event_);
}

bool CallGate::HeldByThisThread() const {
  return owner_.load() == GetCurrentThreadId();
}

bool CallGate::Enter() {
  if (HeldByThisThread()) return false;
  WaitForSingleObject(event_, INFINITE);
  owner_.store(GetCurrentThreadId());
  QueryPerformanceCounter(&start_);
  return true;
}

void CallGate::Leave(bool timed) {
  if (timed) {
    LARGE_INTEGER now{}, frequency{};
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    if (frequency.QuadPart > 0) {
      elapsed_ = static_cast<std::int32_t>((now.QuadPart - start_.QuadPart) * 1000 / frequency.QuadPart);
    }
  }
  owner_.store(0);
  SetEvent(event_);
}

}  // namespace orvik::flash
