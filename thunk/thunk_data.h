#pragma once
// Layout of the thunk data block `thk_ThunkData32` that Tolvan32.DLL exports.
//
// The block lives in a writable section.  The connection (ThunkConnect32 at process attach)
// checks the signature and the link checksum against the 16-bit side's "thk_ThunkData16",
// fills the target table with the 16:16 addresses of the 16-bit functions, and points the
// patch area at the platform's 32-to-16-bit transition.  Every stub loads its entry index
// into ECX and its 16-bit target from the table into EDX, then calls through the patch area.
//
// Offsets are plain numbers so that the assembler can read this file too.

#define THUNK_DATA_SIGNATURE 0x3130534C /* "LS01" */
#define THUNK_DATA_OFFSET_SIGNATURE 0
#define THUNK_DATA_OFFSET_CHECKSUM 4
#define THUNK_DATA_OFFSET_PATCH 8
#define THUNK_DATA_OFFSET_COUNT 12
#define THUNK_DATA_OFFSET_TARGETS 16
#define THUNK_DATA_ENTRY_COUNT 36
#define THUNK_DATA_SIZE (THUNK_DATA_OFFSET_TARGETS + 4 * THUNK_DATA_ENTRY_COUNT)

// Bytes of stack the stubs reserve below their frame for the thunk transition.
#define THUNK_TRANSITION_RESERVE 60
