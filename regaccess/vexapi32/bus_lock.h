#pragma once
// BusLock: the process-wide lock around every call into a bus driver that transfers,
// traces, reads the bus error number, a metric or the time-out, and around creating and
// replacing drivers.  An unnamed auto-reset event, created signalled by the first
// initialisation of the library and never closed; waited for without time-out.
// Not re-entrant: no code path takes it twice.

namespace orvik::regaccess {

class BusLock {
 public:
  // Creates the event once per process (first VexInitializeEx).
  static void CreateOnce();
  // True once the event exists.
  static bool Exists();

  // Holds the lock for its lifetime; without the event (library never initialised) it
  // does nothing.
  class Hold {
   public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    bool held_;
  };

  // Releases the lock when this thread holds it: a fault that left a guarded export while
  // the lock was held must not leave every later bus call waiting.
  static void ReleaseIfHeld();
};

}  // namespace orvik::regaccess
