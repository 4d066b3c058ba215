#pragma once
// The library's one instance per process: its module-wide state and device handle, the
// initialisation and the exit.
#include "library_state.h"
#include "vex_scaler_link.h"

namespace orvik::extflash {

struct LibraryInstance {
  LibraryState state;
  VexDeviceHandle device = 0;
  VexScalerLink link{device};
};

LibraryInstance& Instance();

// `_fnArdo_Ifc_Init_Vex@12`: 0, 101, 102, 104 or 112.
int InitLibrary(const char* interfaceType, const DeviceParameters* caller, int showErrorBoxes);
// `_fnArdo_Ifc_Exit_Vex@0`: the VexFreeEx result, or 0 when not initialised.
int ExitLibrary();

}  // namespace orvik::extflash
