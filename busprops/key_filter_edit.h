#pragma once
// Text boxes that drop the typed characters their filter refuses (control characters
// always pass).

#include <windows.h>

#include "i2c_parm_layout.h"

namespace orvik::busprops {

// Subclasses the edit control `box` with `filter`.
void FilterKeys(HWND box, KeyFilter filter);

}  // namespace orvik::busprops
