/*
 * Runs one silent call: it checks the pointers, takes the call gate, presets the refusal code,
 * checks the interface kind and forwards the operation. Any exception becomes an internal error,
 * and the optional in/out text is handed out on every path past the pointer checks.
 */
#include "isp_frame.h"
#include "flash_error_number.h"

#include <new>

#include "interface_kind.h"

namespace orvik::flash {

HRESULT RunSilent(CallGate& gate, FlashContext& context, std::int32_t* result,
                  const std::function<std::int32_t()>& operation, OutText* inOut, InterfaceKind kind) {
  if (!result) return E_POINTER;
  if (inOut && !inOut->target) return E_POINTER;
  if (!gate.Enter()) {
    // A call from inside a running call of this object (a progress callback).
    *result = flash_error::kInternalError;
  } else {
    *result = flash_error::kInterfaceRefused;
    try {
      if (context.IsInterfaceAllowed(static_cast<int>(kind))) *result = operation();
    } catch (...) {
      *result = flash_error::kInternalError;
    }
    gate.Leave(false);
  }
  if (inOut) return HandOutTexts({inOut});
  return S_OK;
}

}  // namespace orvik::flash
