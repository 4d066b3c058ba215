/*
 * Finds the scaler's DDC device ID and the flash behind it: a caller's ID or one from an earlier
 * init is used as it stands; otherwise the detection devices are tried, then a write and read-back
 * probe of the scaler candidates. Once found, the ISP slave address is written to the parameter
 * record and the flash is identified through an IspChannel, its addressing type and manufacturer
 * kept in the state.
 */
#include "scaler_detection.h"

#include "ardo_result.h"
#include "flash_identification.h"
#include "isp_channel.h"

namespace orvik::extflash {
namespace {

bool DetectByDetectionDevice(ScalerLink& link, ParameterWriter& writer, LibraryState& state) {
  for (std::uint8_t address : kDetectionDevices) {
    // The writer's result is not checked during this pass.
    writer.WriteAddress(address >> 1);
    const std::uint8_t sub = 0x00;
    std::uint8_t mark = 0;
    if (link.ReadAfterRestart(&sub, 1, &mark, 1) != 1) continue;
    // The first device that answers register 0 decides: 0x76 gives the scaler 0x96.
    state.ddcDeviceId = static_cast<std::uint8_t>(address + kDetectionToScaler);
    state.ddcKnown = true;
    if (mark == kVariantMarkM) {
      state.variant = kVariantM;
    } else if (mark != 0) {
      state.variant = kVariantC;
    }
    return true;
  }
  return false;
}

bool DetectByProbeRegister(ScalerLink& link, ParameterWriter& writer, LibraryState& state,
                           int& parameterResult) {
  for (std::uint8_t id : kScalerCandidates) {
    // Only the last candidate's write result reaches the caller.
    parameterResult = writer.WriteAddress(id >> 1);
    const std::uint8_t sub = kProbeRegister;
    const std::uint8_t probe = kProbeValue;
    link.WriteAfterRestart(&sub, 1, &probe, 1);
    std::uint8_t back = 0;
    if (link.ReadAfterRestart(&sub, 1, &back, 1) == 1 && back == kProbeValue) {
      state.ddcDeviceId = id;
      state.ddcKnown = true;
      return true;
    }
  }
  return false;
}

}  // namespace

int ChooseScaler(ScalerLink& link, ParameterWriter& writer, LibraryState& state, std::uint16_t callerAddress,
                 int parameterResult) {
  int result = kArdoOk;
  if (state.ddcKnown) {
    // With an ID already known, no detection or flash identification runs again; the stored
    // addressing type stays.
    parameterResult = writer.WriteAddress(state.IspSlave());
  } else {
    bool found = false;
    if (callerAddress != 0) {
      // The caller's address is taken without any probe of the bus.
      state.ddcDeviceId = static_cast<std::uint8_t>(callerAddress);
      state.ddcKnown = true;
      found = true;
    } else {
      found = DetectByDetectionDevice(link, writer, state) ||
              DetectByProbeRegister(link, writer, state, parameterResult);
    }
    if (!found) {
      result = kArdoNoCommunication;
    } else {
      parameterResult = writer.WriteAddress(state.IspSlave());
      IspChannel channel(link, state.ispKey);
      FlashIdentity identity;
      identity.addressingType = state.addressingType;
      result = IdentifyFlash(channel, identity);
      state.addressingType = identity.addressingType;
      state.manufacturer = identity.manufacturer;
    }
  }
  // A failed parameter write outweighs any other result.
  return parameterResult != 0 ? kArdoParametersNotSet : result;
}

}  // namespace orvik::extflash
