/*
 * Holds the one process-wide LibraryInstance and brings the register access library up and down.
 * InitLibrary reads the ISP key from devices.cfg beside the host program, initialises the library
 * and fetches the scaler's device handle. It then reads the device's bus parameters, takes the
 * bitrate and printer port from the caller and hands the choice of slave address to ChooseScaler.
 * ChooseScaler works through WorkingParameters, which writes the whole record back for each
 * address it tries. ExitLibrary frees the library only after an init that got past
 * VexInitializeEx.
 */
#include "library_instance.h"

#include <string>

#include "ardo_result.h"
#include "device_parameters_io.h"
#include "module_environment.h"
#include "scaler_detection.h"

namespace orvik::extflash {
namespace {

// The init's working copy of the scaler's parameters, written with each address it tries.
class WorkingParameters : public ParameterWriter {
 public:
  WorkingParameters(VexDeviceHandle device, DeviceParameters& record) : device_(device), record_(record) {}
  // Changes the shared working record in place, so each address tried is written together with the
  // bitrate, port and interface settings that InitLibrary put there.
  int WriteAddress(std::uint8_t address7) override {
    record_.deviceAddress = address7;
    return WriteDeviceParameters(device_, record_);
  }

 private:
  VexDeviceHandle device_;
  DeviceParameters& record_;
};

}  // namespace

LibraryInstance& Instance() {
  // A function-local static, built on the first call and shared by every export and by InitLibrary
  // and ExitLibrary.
  static LibraryInstance instance;
  return instance;
}

int InitLibrary(const char* interfaceType, const DeviceParameters* caller, int showErrorBoxes) {
  LibraryInstance& library = Instance();
  LibraryState& state = library.state;
  const std::string directory = HostDirectory();
  // Checked before the library is initialised, so a malformed key returns with nothing to free.
  if (!ReadIspKeySetting(directory, state.ispKey)) return kArdoLibraryUnavailable;
  if (VexInitializeEx(1, directory.c_str()) != 0) {
    VexFreeEx();  // the register access library counts the instance even when it failed
    return kArdoLibraryUnavailable;
  }
  // Set as soon as initialisation succeeds, so ExitLibrary still frees the library when a later
  // step of the init fails.
  state.initialised = true;
  int error = 0;
  library.device = GetDeviceHandle(kScalerDeviceName, &error);
  if (error != 0) return kArdoLibraryUnavailable;
  MessageBoxOnErrors(library.device, showErrorBoxes & 0xFF);

  DeviceParameters working;
  const int readResult = ReadDeviceParameters(library.device, working);
  // The GUID the read allocated is released at once; interfaceGuid is then pointed at the local
  // string below.
  ReleaseInterfaceGuid(working);
  if (readResult != 0) return kArdoParametersNotSet;
  std::string guid = FindInterfaceByType(interfaceType);
  // A null caller gives value-initialised parameters, so bitrate, port and preferred address are
  // all zero.
  const DeviceParameters given = caller != nullptr ? *caller : DeviceParameters{};
  working.bitrate = given.bitrate;
  working.printerPort = given.printerPort;
  working.interfaceType = kInterfaceSingleMaster;
  // Points into `guid`, which lives until InitLibrary returns, and so outlasts every write that
  // `writer` makes.
  working.interfaceGuid = &guid[0];
  WorkingParameters writer(library.device, working);
  return ChooseScaler(library.link, writer, state, given.deviceAddress, readResult);
}

int ExitLibrary() {
  LibraryState& state = Instance().state;
  // A second exit, or one without a successful init, returns 0 and does not call VexFreeEx.
  if (!state.initialised) return 0;
  state.initialised = false;
  return VexFreeEx();
}

}  // namespace orvik::extflash
