#pragma once
// The part of the library's initialisation that finds the scaler: the DDC device ID given
// by the caller, known from an earlier initialisation, or detected on the bus; then the
// identification of the flash chip behind it.
#include <cstdint>

#include "library_state.h"
#include "scaler_link.h"

namespace orvik::extflash {

// Writes the init's working parameter record with a 7-bit device address: 0, or non-zero
// when the register access library refused it.
class ParameterWriter {
 public:
  virtual ~ParameterWriter() = default;
  virtual int WriteAddress(std::uint8_t address7) = 0;
};

// Init steps from the choice of the DDC device ID on.  `callerAddress` is the caller's
// record's deviceAddress (8-bit form, 0: detect); `parameterResult` the outcome of the
// parameter read so far.  Result 0, 101 (a parameter write failed), 102 (nothing found or
// ISP mode not entered) or 104 (flash not recognised).
int ChooseScaler(ScalerLink& link, ParameterWriter& writer, LibraryState& state, std::uint16_t callerAddress,
                 int parameterResult);

// Detection addresses (8-bit form): a detection device beside the scaler answers register
// 0 at one of these, the scaler's ISP slave being that address plus 0x20.
constexpr std::uint8_t kDetectionDevices[] = {0x76, 0x74, 0x72, 0x70};
constexpr std::uint8_t kDetectionToScaler = 0x20;
constexpr std::uint8_t kVariantMarkM = 0x56;  // 'V' from the detection device: variant 'm'
// Second pass: the scaler's candidate DDC device IDs, probed by writing and reading back
// register 0xFF.
constexpr std::uint8_t kScalerCandidates[] = {0x96, 0x94, 0x92, 0x90};
constexpr std::uint8_t kProbeRegister = 0xFF;
constexpr std::uint8_t kProbeValue = 0xBB;

}  // namespace orvik::extflash
