// Tolvan32.DLL: the 32-bit half of the flat thunk to "Tolvan16.DLL".
//
// What a flat-thunk compiler would emit for the thunk script tolvan_functions.h: the thunk
// data block, one standard-call stub per function and the library entry.  i686, GNU as,
// Intel syntax; assembled through the C preprocessor.
//
// Stub frame (EBP-relative):
//   +8, +12, ...   the caller's arguments, one 32-bit slot each, first to last
//   +4             return address
//    0             caller's EBP
//   -4             the entry index (its low byte is read by the QT_Thunk relay); after the
//                  call the widened result, kept across the release of the pointer mappings
//   -64 .. -5      scratch area of the thunk transition
//   below -64      the 16-bit arguments, pushed first to last
// The stub calls the QT_Thunk relay that the connection wrote into the data block; the
// relay loads the 16:16 target of the entry index into EDX and jumps to QT_Thunk, which
// calls the 16-bit function with the bytes from ESP up to EBP-64 and returns to the stub
// with the result in DX:AX.  QT_Thunk keeps EBP; the stub does not rely on ESP after it.
// The mapping services work on the argument slot at a fixed EBP offset (SMapLS_IP_EBP_n
// maps the flat pointer at [EBP+n] in place and returns the 16:16 pointer in EAX;
// SUnMapLS_IP_EBP_n releases it) and change no register but EAX.

#include "thunk_data.h"

        .intel_syntax noprefix

// ---------------------------------------------------------------------------------------
// The thunk data block and the names the connection uses.

        .data
        .balign 4
        .globl _thk_ThunkData32
_thk_ThunkData32:
        .long THUNK_DATA_SIGNATURE                      // 00
        .long THUNK_LINK_CHECKSUM                       // 04
        .long 0                                         // 08 target table, set by the connection
        .long 0                                         // 0C late binding
        .long 0                                         // 10 flags
        .long 0                                         // 14 reserved
        .long 0                                         // 18 reserved
        .long thunk_qt_relay - _thk_ThunkData32         // 1C
        .long thunk_ft_relay - _thk_ThunkData32         // 20
thunk_qt_relay:                                         // written by the connection
        .fill THUNK_RELAY_AREA_SIZE, 1, 0
thunk_ft_relay:                                         // written by the connection
        .fill THUNK_RELAY_AREA_SIZE, 1, 0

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
        .if \entry > 0xFF
        .error "the relay reads the entry index as one byte"
        .endif
        push    ebp
        mov     ebp, esp
        push    \entry                  // [ebp-4]: entry index
        sub     esp, THUNK_FRAME_SCRATCH - 4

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

        // Into the 16-bit side.
        call    thunk_qt_relay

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
