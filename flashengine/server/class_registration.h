#pragma once
// Flash.dll as a COM server: its creatable classes ("Flash.Sela", "Flash.ISP",
// "Flash.ISPExtended") and its type library FLASHLib, served by the shared plumbing.

#include "comserver/com_server.h"

namespace orvik::flash {

const comserver::ServerDefinition& FlashServer();

}  // namespace orvik::flash
