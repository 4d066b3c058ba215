#pragma once
// The progress callback that callers register with the engine (a percentage 0..100) and
// with the external-flash library (the flash address reached).  Standard Windows calling
// convention: the callee removes its one argument.  Its result is not used.
#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define ORVIK_PROGRESS_CALL __stdcall
#else
#define ORVIK_PROGRESS_CALL
#endif

typedef void(ORVIK_PROGRESS_CALL* ProgressCallback)(int32_t value);
