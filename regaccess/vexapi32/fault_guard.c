/* The frame behind CatchFaults (fault_guard.h).  Plain C: the x86-64 form relies on this
   function having no unwind handler of its own, and each form may appear once per file. */
#include <windows.h>
#include <excpt.h>

typedef void (*VexGuardedBody)(void* context);

static int IsFault(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_STACK_OVERFLOW:
      return 1;
    default:
      return 0;
  }
}

#if defined(__x86_64__)

/* Scope filter called by the C runtime's frame handler for faults inside the guarded range. */
LONG WINAPI VexFaultFilter(EXCEPTION_POINTERS* info) {
  return IsFault(info->ExceptionRecord->ExceptionCode) ? EXCEPTION_EXECUTE_HANDLER
                                                       : EXCEPTION_CONTINUE_SEARCH;
}

__attribute__((noinline)) int VexRunFaultGuarded(VexGuardedBody body, void* context) {
  volatile int faulted = 1;
  __try1(VexFaultFilter) body(context);
  faulted = 0;
  __except1 return faulted;
}

#elif defined(__i386__)

/* Exception-registration record: the first two fields are the layout the system walks. */
typedef struct GuardRecord {
  struct GuardRecord* prev;
  void* handler;
  void* jump[5]; /* __builtin_setjmp buffer */
} GuardRecord;

/* Entered with the record in eax, on a stack below the faulting frame: jumps back. */
static void __attribute__((regparm(1), noreturn, noinline)) ResumeGuardedFrame(GuardRecord* record) {
  __builtin_longjmp(record->jump, 1);
}

static EXCEPTION_DISPOSITION __cdecl GuardHandler(EXCEPTION_RECORD* rec, void* frame, CONTEXT* ctx,
                                                  void* dispatcher) {
  (void)dispatcher;
  if (rec->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) return ExceptionContinueSearch;
  if (!IsFault(rec->ExceptionCode)) return ExceptionContinueSearch;
  /* Resume in ResumeGuardedFrame, with room below the faulting stack pointer (the frames
     between it and the guarded frame are abandoned). */
  ctx->Eax = (DWORD)(ULONG_PTR)frame;
  ctx->Esp = ((ctx->Esp - 512) & ~(DWORD)15) - 4;
  ctx->Eip = (DWORD)(ULONG_PTR)ResumeGuardedFrame;
  return ExceptionContinueExecution;
}

__attribute__((noinline)) int VexRunFaultGuarded(VexGuardedBody body, void* context) {
  GuardRecord record;
  volatile int faulted = 0;
  record.handler = (void*)GuardHandler;
  __asm__ __volatile__("movl %%fs:0, %0" : "=r"(record.prev));
  if (__builtin_setjmp(record.jump) == 0) {
    __asm__ __volatile__("movl %0, %%fs:0" : : "r"(&record) : "memory");
    body(context);
  } else {
    faulted = 1;
  }
  __asm__ __volatile__("movl %0, %%fs:0" : : "r"(record.prev) : "memory");
  return faulted;
}

#else
#error "fault frames are built for i686 and x86-64"
#endif
