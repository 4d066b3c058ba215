#pragma once
// The exports of the direct channel: erase, flash and verify of the whole HEX image byte
// by byte, and the address-line test.  Each enters ISP mode and leaves it at its end.
#include "library_state.h"
#include "scaler_link.h"

namespace orvik::extflash {

// Selects the ISP slave (101), enters ISP mode (102), erases the chip: 0, 105 or 106.
int EraseDirect(ScalerLink& link, LibraryState& state);
// Programs every address 0..highest on the slave selected last: 0, 102 or 110 (stops at
// the first failed byte, whose address the callback still sees).
int FlashDirect(ScalerLink& link, LibraryState& state);
// Compares every address 0..highest: 0, 102 or 111 (stops at the first difference).
int VerifyDirect(ScalerLink& link, LibraryState& state);
// Toggles the flash address lines between all zeros and all ones until the stop switch is
// set (by a message handler run inside the pump) or the thread is asked to quit: 0 or 102.
int ReadAddressLines(ScalerLink& link, LibraryState& state);

}  // namespace orvik::extflash
