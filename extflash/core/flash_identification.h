#pragma once
// Identification of the external flash chip by JEDEC autoselect through the direct channel:
// the probes run in a fixed order, each with its own command addresses, until a rule of
// that probe knows the manufacturer (and device) it read.
#include <cstdint>

#include "isp_channel.h"

namespace orvik::extflash {

struct FlashIdentity {
  std::uint8_t addressingType = 2;
  std::uint8_t manufacturer = 0;
};

// Enters ISP mode (102 on failure), begins flash access and runs the probes: 0 with the
// addressing type found, or 104 (the type is then 1).  The chip stays in ISP mode.
int IdentifyFlash(IspChannel& channel, FlashIdentity& identity);

}  // namespace orvik::extflash
