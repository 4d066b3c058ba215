#pragma once
// The interface of the MISR calculator library "Misr.dll" as its one caller, the engine,
// uses it: the export `CalcMisr` and the page array it reads.
//
// The page array is a one-dimensional SAFEARRAY declared with VARIANT elements, lower
// bound 0, one element per 256-byte page, each element holding one `MisrPageRecord` in
// place of a VARIANT.  The calculator reads the descriptor's element count and data pointer
// directly and never calls the automation library.  Because the record holds two pointers,
// it is 16 bytes on 32-bit Windows and 24 on 64-bit Windows, exactly a VARIANT on both.
//
// Who destroys such an array must first free both strings of every element and set them to
// null: SafeArrayDestroy clears the elements as VARIANTs, and a zeroed element is VT_EMPTY.
#ifdef _WIN32
#include <windows.h>
#include <oaidl.h>

struct MisrPageRecord {
  BSTR data;       // the page's bytes: two upper-case hex digits per byte, no separators
  BSTR firstLine;  // number of the page's first 16-byte line: four hex digits, high byte first
  INT32 dataSize;  // bytes of data in the page (not read by the calculator)
  INT32 section;   // `FlashSection` of the page
};
static_assert(sizeof(MisrPageRecord) == sizeof(VARIANT),
              "a page record must fill exactly one VARIANT element of the page array");

// CalcMisr(row width, row index bits, first line, last line, MISR width, highest line,
//          section, &page array, text buffer of at least kMisrTextBufferSize characters)
// gives 1 and the `MisrText` in the buffer, or 0 and leaves the buffer untouched.
using CalcMisrFunction = INT32(WINAPI*)(INT32 rowWidth, INT32 rowIndexBits, INT32 firstLine, INT32 lastLine,
                                        INT32 misrWidth, INT32 highestLine, INT32 section, SAFEARRAY** pages,
                                        char* misrText);

inline constexpr INT32 kCalcMisrRowWidth = 136;     // what the engine passes as row width
inline constexpr INT32 kCalcMisrRowIndexBits = 16;  // ... as row index bits
inline constexpr INT32 kCalcMisrWidth = 128;        // ... as MISR width
#endif
