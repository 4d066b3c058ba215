#pragma once
// The number an interface method hands to the context's interface check.

namespace orvik::flash {

enum class InterfaceKind : int {
  kNone = 0,         // the method makes no check
  kGeneric = 1,      // IGeneric: passes for every device type
  kIsp = 2,          // IISP: flash device family
  kIspExtended = 3,  // IISPExtended's DelayDefaultGet: flash device family
  kSelaIII = 4,      // ISelaIII: flash device family
  kSelaZenth = 5,    // ISelaZenth: ROM device family
};

}  // namespace orvik::flash
