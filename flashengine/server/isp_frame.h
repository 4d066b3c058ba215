#pragma once
// The silent frame of every "Flash.ISP" method: no log line at all, no archive check, no
// timing; the call lock, a_pnResult preset to 79, the interface check with kind 2 (the
// flash device family) and the forwarded operation.  The texts that the operation
// returns (results, MISRs) are dropped; only GetNextInterface hands its name back.

#include <windows.h>

#include <cstdint>
#include <functional>

#include "call_gate.h"
#include "flash_context.h"
#include "interface_kind.h"
#include "method_frame.h"

namespace orvik::flash {

// `inOut` (GetNextInterface only): the text handed back into the caller's [in, out]
// parameter after the lock is released; null for every other method.  `kind` is the
// interface kind of the check (kind 2 but for SetMirellType, see there).
HRESULT RunSilent(CallGate& gate, FlashContext& context, std::int32_t* result,
                  const std::function<std::int32_t()>& operation, OutText* inOut = nullptr,
                  InterfaceKind kind = InterfaceKind::kIsp);

}  // namespace orvik::flash
