#pragma once
// Inside the library: what the attached module's parts share.

#include "comserver/com_server.h"

namespace orvik::comserver {

// The definition given to AttachModule, or nullptr before it.
const ServerDefinition* AttachedServer();
// Releases the cached type library and type information (an unload).
void ReleaseTypeInfos();

}  // namespace orvik::comserver
