// Tolvan32.DLL: the 32-bit half of the flat thunk to "Tolvan16.DLL".
//
// What a flat-thunk compiler would emit for the thunk script tolvan_functions.h: the thunk
// data block, one standard-call stub per function and the library entry.  i686, GNU as,
// AT&T syntax; assembled through the C preprocessor.
//
// Stub frame (EBP-relative):
//   +8, +12, ...   the caller's arguments, one 32-bit slot each, first to last
//   +4             return address
//    0             caller's EBP
//   -4             the widened result, kept across the release of the pointer mappings
//   -64 .. -5      reserved for the thunk transition
//   below          the 16-bit arguments, pushed first to last
// The mapping services work on the argument slot at a fixed EBP offset (SMapLS_IP_EBP_n
// maps the flat pointer at [EBP+n] in place and returns the 16:16 pointer in EAX;
// SUnMapLS_IP_EBP_n releases it) and change no register but EAX.

#include "thunk_data.h"

#ifndef THUNK_LINK_CHECKSUM
#error THUNK_LINK_CHECKSUM must be defined by the build (made from tolvan_functions.h)
#endif

        .intel_syntax noprefix

// ---------------------------------------------------------------------------------------
// The thunk data block and the names the connection uses.

        .data
        .balign 4
        .globl _thk_ThunkData32
_thk_ThunkData32:
        .long THUNK_DATA_SIGNATURE
        .long THUNK_LINK_CHECKSUM
        .long 0                         // patch area: the 32-to-16-bit transition
        .long THUNK_DATA_ENTRY_COUNT
        .fill THUNK_DATA_ENTRY_COUNT, 4, 0  // 16:16 targets, filled by the connection

        .section .rdata, "dr"
thunk_block16_name:
        .asciz "thk_ThunkData16"
thunk_library16_name:
        .asciz "Tolvan16.DLL"
thunk_library32_name:
        .asciz "Tolvan32.DLL"

// ---------------------------------------------------------------------------------------
// Library entry: connect (or disconnect) the thunk for every reason code.
//   BOOL WINAPI DllEntry(HINSTANCE instance, DWORD reason, LPVOID reserved)

        .text
        .globl _DllEntry@12
_DllEntry@12:
        push    dword ptr [esp + 8]     // reason
        push    dword ptr [esp + 8]     // instance
        push    offset thunk_library32_name
        push    offset thunk_library16_name
        push    offset thunk_block16_name
        push    offset _thk_ThunkData32
        call    dword ptr [__imp__ThunkConnect32@24]
        neg     eax                     // TRUE exactly when the connection answered non-zero
        sbb     eax, eax
        neg     eax
        ret     12

// ---------------------------------------------------------------------------------------
// One stub per function.

// Pointer arguments: the mapping services exist for these frame offsets only.
        .macro map_pointer offset
        .if \offset == 8
        call    dword ptr [__imp__SMapLS_IP_EBP_8]
        .elseif \offset == 12
        call    dword ptr [__imp__SMapLS_IP_EBP_12]
        .elseif \offset == 20
        call    dword ptr [__imp__SMapLS_IP_EBP_20]
        .elseif \offset == 24
        call    dword ptr [__imp__SMapLS_IP_EBP_24]
        .elseif \offset == 28
        call    dword ptr [__imp__SMapLS_IP_EBP_28]
        .elseif \offset == 32
        call    dword ptr [__imp__SMapLS_IP_EBP_32]
        .else
        .error "no pointer-mapping service for this argument position"
        .endif
        .endm

        .macro unmap_pointer offset
        .if \offset == 8
        call    dword ptr [__imp__SUnMapLS_IP_EBP_8]
        .elseif \offset == 12
        call    dword ptr [__imp__SUnMapLS_IP_EBP_12]
        .elseif \offset == 20
        call    dword ptr [__imp__SUnMapLS_IP_EBP_20]
        .elseif \offset == 24
        call    dword ptr [__imp__SUnMapLS_IP_EBP_24]
        .elseif \offset == 28
        call    dword ptr [__imp__SUnMapLS_IP_EBP_28]
        .elseif \offset == 32
        call    dword ptr [__imp__SUnMapLS_IP_EBP_32]
        .endif
        .endm

        .macro thunk_stub name, entry, result, args:vararg
        .globl _\name
        .balign 16
_\name:
        push    ebp
        mov     ebp, esp
        push    0                       // [ebp-4]: result
        sub     esp, THUNK_TRANSITION_RESERVE

        // The 16-bit arguments, first to last.
        .set    thunk_offset, 8
        .irp    form, \args
        .ifc    \form, w16
        push    word ptr [ebp + thunk_offset]
        .set    thunk_offset, thunk_offset + 4
        .endif
        .ifc    \form, d32
        push    dword ptr [ebp + thunk_offset]
        .set    thunk_offset, thunk_offset + 4
        .endif
        .ifc    \form, ptr
        map_pointer thunk_offset
        push    eax
        .set    thunk_offset, thunk_offset + 4
        .endif
        .endr
        .set    thunk_argument_bytes, thunk_offset - 8

        // Into the 16-bit side: entry index in ECX, its 16:16 target in EDX.
        mov     ecx, \entry
        mov     edx, dword ptr [_thk_ThunkData32 + THUNK_DATA_OFFSET_TARGETS + 4 * \entry]
        call    dword ptr [_thk_ThunkData32 + THUNK_DATA_OFFSET_PATCH]

        // The result comes back in DX:AX.
        .ifc    \result, none
        xor     eax, eax
        .endif
        .ifc    \result, w16_zero
        movzx   eax, ax
        .endif
        .ifc    \result, w16_raw
        movzx   eax, ax
        .endif
        .ifc    \result, w16_sign
        movsx   eax, ax
        .endif
        .ifc    \result, d32
        shl     eax, 16
        shrd    eax, edx, 16
        .endif
        .ifc    \result, bool
        xor     ecx, ecx
        test    ax, ax
        setnz   cl
        mov     eax, ecx
        .endif
        .ifc    \result, ptr
        shl     eax, 16
        shrd    eax, edx, 16
        test    eax, eax                // a null 16:16 pointer stays null
        jz      1f
        push    eax
        call    dword ptr [__imp__MapSL@4]
1:
        .endif
        mov     dword ptr [ebp - 4], eax

        // Release the pointer mappings, first to last.
        .set    thunk_offset, 8
        .irp    form, \args
        .ifc    \form, ptr
        unmap_pointer thunk_offset
        .endif
        .ifnc   \form, void
        .set    thunk_offset, thunk_offset + 4
        .endif
        .endr

        mov     eax, dword ptr [ebp - 4]
        leave
        .if thunk_argument_bytes
        ret     thunk_argument_bytes
        .else
        ret
        .endif
        .endm

#define TOLVAN_ARGUMENTS(...) __VA_ARGS__
#define TOLVAN_FUNCTION(name, entry, result, args) thunk_stub name, entry, result, TOLVAN_ARGUMENTS args
#include "tolvan_functions.h"
