#pragma once
// What every engine COM object holds besides its interface tables and reference count:
// its engine context (built first, for device type 3), its call lock with the timing of
// its timed methods, and the method frame over both; and EnginePart, one dual interface
// of such an object over its core.

#include "call_gate.h"
#include "comserver/dispatch_part.h"
#include "flash_context.h"
#include "method_frame.h"

namespace orvik::flash {

struct EngineObjectCore {
  FlashContext context;
  CallGate gate;
  MethodFrame frame{gate, context};
};

// The base of every interface class: the interface's IUnknown and IDispatch
// (DispatchPart) and the core its methods run on.  The method sets that more than one
// interface carries (SelaIIIMethods, GenericMethods) are templates over such a base.
template <class Interface>
class EnginePart : public comserver::DispatchPart<Interface> {
 public:
  EnginePart(comserver::ComIdentity& owner, EngineObjectCore& core)
      : comserver::DispatchPart<Interface>(owner), core_(core) {}

 protected:
  EngineObjectCore& core_;
};

}  // namespace orvik::flash
