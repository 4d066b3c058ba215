#pragma once
// What every engine COM object holds besides its interface tables and reference count:
// its engine context (built first, for device type 3), its call lock with the timing of
// its timed methods, and the method frame over both.

#include "call_gate.h"
#include "flash_context.h"
#include "method_frame.h"

namespace orvik::flash {

struct EngineObjectCore {
  FlashContext context;
  CallGate gate;
  MethodFrame frame{gate, context};
};

}  // namespace orvik::flash
