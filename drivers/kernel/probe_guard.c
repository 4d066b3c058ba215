/* MmProbeAndLockPages raises an exception for an address the caller may not use; gcc has
   no __try, so on i386 this is the exception-registration frame by hand (the fs:[0]
   chain): the handler unwinds the frames above it with RtlUnwind and jumps back into the
   guarded function, as a compiler's __except would. */
#include "kernel_seams.h"

#if defined(__i386__)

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

#elif defined(__x86_64__)
/* The x86-64 form (the smoke build that Wine loads): a table-based scope from mingw's
   __try1, handled by the kernel's __C_specific_handler. */
#include <excpt.h>

LONG NTAPI ProbeFilter(EXCEPTION_POINTERS* info) {
  (void)info;
  return EXCEPTION_EXECUTE_HANDLER;
}

__attribute__((noinline)) BOOLEAN ProbeAndLockGuarded(PMDL mdl, KPROCESSOR_MODE mode,
                                                      LOCK_OPERATION operation) {
  volatile BOOLEAN locked = FALSE;
  __try1(ProbeFilter) MmProbeAndLockPages(mdl, mode, operation);
  locked = TRUE;
  __except1 return locked;
}

#else
#error "the probe guard is built for i386 and x86-64"
#endif
