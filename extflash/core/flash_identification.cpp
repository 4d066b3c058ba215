#include "flash_identification.h"

#include <optional>

#include "ardo_result.h"
#include "flash_addressing.h"

namespace orvik::extflash {
namespace {

constexpr int kAnyDevice = -1;
constexpr int kNoAnswer = -1;  // a read whose transfer failed matches no rule

// One autoselect probe: the command addresses of the entry sequence, where the device ID
// is read, and the command addresses of the exit (read/reset) sequence.
struct AutoselectProbe {
  std::uint8_t entryType;
  std::uint32_t deviceIdAddress;
  std::uint8_t exitType;
};

constexpr AutoselectProbe kProbes[] = {
    {2, 1, 2},
    {3, 2, 1},
    {1, 1, 1},
};

// A chip a probe knows: manufacturer and device ID (or any device) give the addressing type.
// Chips with a boot-block check read addresses 3 and 0x3C002; 0x0F at address 3 gives type 1.
struct ChipRule {
  std::uint8_t probeType;
  std::uint8_t manufacturer;
  int deviceId;
  std::uint8_t addressingType;
  bool bootBlockCheck;
};

constexpr ChipRule kChipRules[] = {
    {2, 0x1F, 0x07, 2, true},        {2, 0x1F, 0x08, 2, true},        {2, 0x1F, 0xC1, 1, false},
    {2, 0x1F, 0xC3, 1, false},       {2, 0x1F, kAnyDevice, 2, false}, {2, 0xBF, kAnyDevice, 2, false},
    {3, 0x01, kAnyDevice, 3, false}, {1, 0x01, kAnyDevice, 1, false}, {1, 0x1F, kAnyDevice, 1, false},
    {1, 0x20, kAnyDevice, 1, false}, {1, 0xC2, kAnyDevice, 1, false},
};

constexpr std::uint32_t kBootBlockAddress = 3;
constexpr std::uint32_t kBootBlockLockAddress = 0x3C002;
constexpr std::uint8_t kBootBlockLowType = 0x0F;

int Read(IspChannel& channel, std::uint32_t address) {
  const std::optional<std::uint8_t> value = channel.ReadByte(address);
  return value ? *value : kNoAnswer;
}

void CommandSequence(IspChannel& channel, std::uint8_t type, std::uint8_t command) {
  const CommandAddresses addresses = *CommandAddressesOf(type);
  channel.WriteByte(addresses.first, kUnlock1);
  channel.WriteByte(addresses.second, kUnlock2);
  channel.WriteByte(addresses.first, command);
}

const ChipRule* FindRule(std::uint8_t probeType, int manufacturer, int deviceId) {
  for (const ChipRule& rule : kChipRules) {
    if (rule.probeType == probeType && rule.manufacturer == manufacturer &&
        (rule.deviceId == kAnyDevice || rule.deviceId == deviceId))
      return &rule;
  }
  return nullptr;
}

}  // namespace

int IdentifyFlash(IspChannel& channel, FlashIdentity& identity) {
  if (!channel.EnterIspMode()) return kArdoNoCommunication;
  channel.BeginFlashAccess();
  for (const AutoselectProbe& probe : kProbes) {
    CommandSequence(channel, probe.entryType, kAutoselect);
    const int manufacturer = Read(channel, 0);
    const int deviceId = Read(channel, probe.deviceIdAddress);
    CommandSequence(channel, probe.exitType, kReadReset);
    identity.manufacturer = static_cast<std::uint8_t>(manufacturer);
    identity.addressingType = probe.entryType;
    const ChipRule* rule = FindRule(probe.entryType, manufacturer, deviceId);
    if (rule == nullptr) continue;
    identity.addressingType = rule->addressingType;
    if (rule->bootBlockCheck) {
      const int bootBlock = Read(channel, kBootBlockAddress);
      Read(channel, kBootBlockLockAddress);
      if (bootBlock == kBootBlockLowType) identity.addressingType = 1;
    }
    return kArdoOk;
  }
  return kArdoUnknownFlash;
}

}  // namespace orvik::extflash
