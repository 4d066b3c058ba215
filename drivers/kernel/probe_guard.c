/* MmProbeAndLockPages raises an exception for an address the caller may not use; gcc has
   no __try, so this is the i386 exception-registration frame by hand (the fs:[0] chain).
   The handler unwinds the frames above it with RtlUnwind and jumps back into the guarded
   function, as a compiler's __except would. */
#include "kernel_seams.h"

#if !defined(__i386__)
#error "the probe guard is built for i386 kernels"
#endif

#define GUARD_UNWINDING 0x2   /* EXCEPTION_UNWINDING */
#define GUARD_EXIT_UNWIND 0x4 /* EXCEPTION_EXIT_UNWIND */

NTSYSAPI VOID NTAPI RtlUnwind(PVOID targetFrame, PVOID targetIp, PEXCEPTION_RECORD record, PVOID returnValue);

typedef struct GuardRecord {
  struct GuardRecord* prev;
  void* handler;
  void* jump[5]; /* __builtin_setjmp buffer */
} GuardRecord;

static EXCEPTION_DISPOSITION __cdecl GuardHandler(EXCEPTION_RECORD* record, void* frame, CONTEXT* context,
                                                  void* dispatcher) {
  GuardRecord* guard = (GuardRecord*)frame;
  (void)context;
  (void)dispatcher;
  if (record->ExceptionFlags & (GUARD_UNWINDING | GUARD_EXIT_UNWIND)) return ExceptionContinueSearch;
  RtlUnwind(frame, NULL, record, NULL);
  __builtin_longjmp(guard->jump, 1);
}

__attribute__((noinline)) BOOLEAN ProbeAndLockGuarded(PMDL mdl, KPROCESSOR_MODE mode,
                                                      LOCK_OPERATION operation) {
  GuardRecord record;
  volatile BOOLEAN locked = FALSE;
  record.handler = (void*)GuardHandler;
  __asm__ __volatile__("movl %%fs:0, %0" : "=r"(record.prev));
  if (__builtin_setjmp(record.jump) == 0) {
    __asm__ __volatile__("movl %0, %%fs:0" : : "r"(&record) : "memory");
    MmProbeAndLockPages(mdl, mode, operation);
    locked = TRUE;
  }
  __asm__ __volatile__("movl %0, %%fs:0" : : "r"(record.prev) : "memory");
  return locked;
}
