// Exports of help texts and of the iteration over a device's registers.
#include <cstring>

#include "device.h"
#include "ole_text.h"
#include "register_exports_support.h"
#include "vexapi32_registers.h"

using namespace orvik::regaccess;

namespace {

// IterateRegister's access code: 2 read-only, 1 write-only, 3 read-write, 0 other.
short IterationAccessCode(const CRegister* reg) {
  // Only an exact match with one of the three access values gives a nonzero code, so any other
  // value returned by GetAccess reports 0.
  switch (reg->GetAccess()) {
    case RegisterFlag::kReadOnly:
      return 2;
    case RegisterFlag::kWriteOnly:
      return 1;
    case RegisterFlag::kReadWrite:
      return 3;
    default:
      return 0;
  }
}

// The register after `*handle` in descending id order on the device (from the top when
// the handle is 0); null at the end, and for a handle that is no register of this device.
CRegister* NextRegister(CDevice* device, uint32_t handle) {
  DeviceRegisters* registers = RegistersOf(device);
  // A device without a register list gives null, which IterateRegister treats as the end of
  // iteration.
  if (registers == nullptr) return nullptr;
  if (handle == 0) return registers->PreviousRegister(nullptr);
  RegisterRef from = RegisterOfHandle(handle);
  // A handle that belongs to another device's register is refused, so a walk cannot continue
  // across devices.
  if (!from || from.device != device) return nullptr;
  return registers->PreviousRegister(from.reg);
}

// Always returns a newly allocated OLE string, since OleText allocates one; an unknown name pair
// or a register without help text both give empty text.
BSTR HelpOle(const char* deviceName, const char* registerName) {
  RegisterRef r = RegisterOfHandle(NNReg(deviceName, registerName));
  const auto& help = r ? r.reg->GetHelpText() : std::nullopt;
  return OleText(help ? help->c_str() : "");
}

}  // namespace

extern "C" {

const char* WINAPI GetHelpString(VexRegisterHandle handle) {
  return Guarded<const char*>("", [&]() -> const char* {
    RegisterRef r = RegisterOfHandle(handle);
    if (!r) return "";
    const auto& help = r.reg->GetHelpText();
    // A known register without help text returns null here, while an unknown handle returns an
    // empty string.
    return help ? help->c_str() : nullptr;
  });
}

const char* WINAPI GetRegisterHelpString(const char* deviceName, const char* registerName) {
  // The name pair is resolved to a handle and GetHelpString does the rest, so its null versus
  // empty results carry through.
  return Guarded<const char*>("", [&] { return GetHelpString(NNReg(deviceName, registerName)); });
}

BSTR WINAPI GetRegisterHelpHLSTR(const char* deviceName, const char* registerName) {
  return Guarded<BSTR>(nullptr, [&] { return HelpOle(deviceName, registerName); });
}

// Same body as GetRegisterHelpHLSTR under a second exported name.
BSTR WINAPI VBGetRegisterHelpString(const char* deviceName, const char* registerName) {
  return Guarded<BSTR>(nullptr, [&] { return HelpOle(deviceName, registerName); });
}

// Cursor protocol: the caller starts with *reg at 0 and calls repeatedly; each call replaces *reg
// with the next register's handle, and 0 coming back marks the end.
void WINAPI IterateRegister(uint32_t deviceHandle, VexRegisterHandle* reg, char* name, short* width,
                            short* access) {
  GuardedVoid([&] {
    if (reg == nullptr) return;
    CDevice* device = DeviceOfHandle(deviceHandle);
    // An unknown device handle ends the walk at once.
    CRegister* next = device != nullptr ? NextRegister(device, *reg) : nullptr;
    if (next == nullptr) {
      *reg = 0;
      return;
    }
    *reg = HandleOfRegister(device, next);
    if (width != nullptr) *width = static_cast<short>(next->GetWidth());
    if (name != nullptr) {
      // `name` must hold 80 bytes: longer names are cut to 79 characters plus the terminator, so a
      // 100-character name comes back as its first 79.
      size_t n = std::min<size_t>(next->GetName().size(), 79);
      std::memcpy(name, next->GetName().data(), n);
      name[n] = '\0';
    }
    if (access != nullptr) *access = IterationAccessCode(next);
  });
}

BSTR WINAPI VBIterateRegister(const char* deviceName, VexRegisterHandle* reg, short* width, short* access) {
  return Guarded<BSTR>(nullptr, [&]() -> BSTR {
    int error = 0;
    CDevice* device = DeviceNamed(deviceName, &error);
    if (device == nullptr || reg == nullptr) return OleText("noRegister");
    // Sized to match the 79-character cap in IterateRegister.
    char name[80] = "";
    IterateRegister(HandleOfDevice(device), reg, name, width, access);
    // The end is reported both by *reg becoming 0 and by the text "noRegister".
    return OleText(*reg != 0 ? name : "noRegister");
  });
}

}  // extern "C"
