#pragma once
// The component's class table and type library, as the shared COM plumbing takes them.

#include "comserver/com_server.h"

namespace orvik::busprops {

const comserver::ServerDefinition& BusPropertiesServer();

}  // namespace orvik::busprops
