/*
 * Runs whole-chip jobs over one IspChannel. Each export enters ISP mode, begins flash access and
 * does its work. On every path past the entry check it then leaves ISP mode. The byte loops cover
 * addresses 0 to image.highest inclusive.
 */
#include "direct_runs.h"

#include <optional>

#include "ardo_result.h"
#include "isp_channel.h"

namespace orvik::extflash {

int EraseDirect(ScalerLink& link, LibraryState& state) {
  if (link.SelectSlave(state.IspSlave()) != 0) return kArdoParametersNotSet;
  IspChannel channel(link, state.ispKey);
  if (!channel.EnterIspMode()) return kArdoNoCommunication;
  channel.BeginFlashAccess();
  // ChipErase's result (0, 105 or 106) is passed back only after ISP mode has been left.
  const int result = channel.ChipErase(state.addressingType);
  channel.LeaveIspMode();
  return result;
}

int FlashDirect(ScalerLink& link, LibraryState& state) {
  IspChannel channel(link, state.ispKey);
  if (!channel.EnterIspMode()) return kArdoNoCommunication;
  channel.BeginFlashAccess();
  int result = kArdoOk;
  for (std::uint32_t address = 0; address <= state.image.highest; ++address) {
    const bool programmed = channel.ProgramByte(address, state.image.bytes[address], state.addressingType);
    // Progress is reported before the failure check, so the callback also sees the address of a
    // failed byte.
    state.ReportProgress(address);
    if (!programmed) {
      result = kArdoProgramFailed;
      break;
    }
  }
  channel.LeaveIspMode();
  return result;
}

int VerifyDirect(ScalerLink& link, LibraryState& state) {
  IspChannel channel(link, state.ispKey);
  if (!channel.EnterIspMode()) return kArdoNoCommunication;
  channel.BeginFlashAccess();
  int result = kArdoOk;
  for (std::uint32_t address = 0; address <= state.image.highest; ++address) {
    const std::optional<std::uint8_t> value = channel.ReadByte(address);
    if (!value || *value != state.image.bytes[address]) {
      result = kArdoVerifyFailed;
      break;
    }
    // Here progress comes only after a match, so a differing address is never reported.
    state.ReportProgress(address);
  }
  channel.LeaveIspMode();
  return result;
}

int ReadAddressLines(ScalerLink& link, LibraryState& state) {
  IspChannel channel(link, state.ispKey);
  if (!channel.EnterIspMode()) return kArdoNoCommunication;
  channel.BeginFlashAccess();
  // Cleared first so that a stop request left from an earlier run does not end this one at once.
  state.stopAddressTest = false;
  channel.Send({kIspMode, kModeRead});
  std::uint8_t value = 0;
  bool running = true;
  while (running && !state.stopAddressTest) {
    // Each pass reads address 0 and then 0xFFFFFF, and the bytes read are dropped.
    channel.Send({kIspAddress, 0x00, 0x00, 0x00});
    channel.Send({kIspData});
    link.Read(&value, 1);
    channel.Send({kIspAddress, 0xFF, 0xFF, 0xFF});
    channel.Send({kIspData});
    link.Read(&value, 1);
    // A false result from PumpMessages ends the loop, as does a stop set by a handler it runs.
    running = link.PumpMessages();
  }
  channel.LeaveIspMode();
  return kArdoOk;
}

}  // namespace orvik::extflash
