#pragma once
// The thunk data block `thk_ThunkData32` that Tolvan32.DLL exports, in the 32-to-16-bit
// layout that the platform's thunk layer (ThunkConnect32, QT_Thunk) reads:
//
//   00  signature "LS01" (the 16-bit side's block carries the same)
//   04  link checksum, compared with the 16-bit side's block at connection
//   08  target table: the linear address of the 16-bit side's table of 16:16 targets, one
//       per entry index, written by the connection
//   0C  late-binding bytes
//   10  flags
//   14  reserved
//   18  reserved
//   1C  offset from the block's start of the QT_Thunk relay area
//   20  offset from the block's start of the FT_Prolog relay area
//
// The block is writable data: at process attach the connection writes the two relays into
// it, machine code that takes a stub's entry index from the byte at [EBP-4], loads the
// 16:16 target from the table into EDX and goes on to QT_Thunk (or FT_Prolog).
//
// Plain preprocessor text only: the assembler reads this file too.

#define THUNK_DATA_SIGNATURE 0x3130534C /* "LS01" */

// The link checksum of the thunk script tolvan_functions.h.  It must equal the checksum in
// the block "thk_ThunkData16" of the 16-bit "Tolvan16.DLL", which is built from the same
// script (the same functions at the same entry indices); the connection refuses a 16-bit
// side whose checksum differs.  Change it together with the 16-bit side, never alone.
#define THUNK_LINK_CHECKSUM 0xE5E03E6E

// Bytes the connection may write at each relay offset the block names.
#define THUNK_RELAY_AREA_SIZE 32

// Bytes below a stub's EBP that belong to the thunk transition: the entry index at [EBP-4]
// and the transition's scratch area.  The 16-bit arguments lie from ESP up to EBP-0x40.
#define THUNK_FRAME_SCRATCH 0x40
