#pragma once
// The number an interface method hands to the context's interface check.

namespace orvik::flash {

enum class InterfaceKind : int {
  None = 0,         // the method makes no check
  Generic = 1,      // IGeneric: passes for every device type
  Isp = 2,          // IISP: flash device family
  IspExtended = 3,  // IISPExtended's DelayDefaultGet: flash device family
  SelaIII = 4,      // ISelaIII: flash device family
  SelaZenth = 5,    // ISelaZenth: ROM device family
};

}  // namespace orvik::flash
