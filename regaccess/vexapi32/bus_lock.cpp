/*
 * Implements the bus lock as an auto-reset event: a wait takes it and SetEvent gives it back. A
 * thread-local flag records whether this thread holds the lock, so fault recovery can release it
 * without a Hold object.
 */
#include "bus_lock.h"

#include <windows.h>

#include "fault_guard.h"

namespace orvik::regaccess {
namespace {
HANDLE g_event = nullptr;
thread_local bool t_held = false;
}  // namespace

void BusLock::CreateOnce() {
  if (g_event != nullptr) return;
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  g_event = CreateEventA(&inherit, FALSE, TRUE, nullptr);
}

bool BusLock::Exists() {
  return g_event != nullptr;
}

BusLock::Hold::Hold() : held_(false) {
  if (g_event == nullptr) return;
  WaitForSingleObject(g_event, INFINITE);
  held_ = true;
  t_held = true;
}

BusLock::Hold::~Hold() {
  if (!held_) return;
  t_held = false;
  SetEvent(g_event);
}

void BusLock::ReleaseIfHeld() {
  if (t_held && g_event != nullptr) {
    t_held = false;
    SetEvent(g_event);
  }
}

void RecoverAfterFault() {
  BusLock::ReleaseIfHeld();
}

}  // namespace orvik::regaccess
