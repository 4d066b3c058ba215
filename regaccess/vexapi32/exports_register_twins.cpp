// Twins by name: the device and register name in place of the register handle (NNReg,
// with its boxes), then the handle export's work and results.
#include "ole_text.h"
#include "register_exports_support.h"
#include "vexapi32_registers.h"

using namespace orvik::regaccess;

namespace {
// An unknown name pair gives a reference that tests false, which every caller checks before using
// `reg`.
RegisterRef Named(const char* deviceName, const char* registerName) {
  return RegisterOfHandle(NNReg(deviceName, registerName));
}
}  // namespace

extern "C" {

// Resets the register's value-name walk so that VBHasListValue and VBGetListValue start again from
// the first name.
void WINAPI VBValueListReset(const char* deviceName, const char* registerName) {
  GuardedVoid([&] { ValueListReset(NNReg(deviceName, registerName)); });
}

int WINAPI VBHasListValue(const char* deviceName, const char* registerName) {
  return Guarded<int>(0, [&] {
    RegisterRef r = Named(deviceName, registerName);
    return r && r.reg->HasMoreValueNames() ? 1 : 0;
  });
}

BSTR WINAPI VBGetListValue(const char* deviceName, const char* registerName, int* number) {
  return Guarded<BSTR>(nullptr, [&] {
    VexRegisterHandle handle = NNReg(deviceName, registerName);
    RegisterRef r = RegisterOfHandle(handle);
    // Testing for another name first means an exhausted or unknown list gives an empty OLE string,
    // and `number` is left untouched.
    if (!r || !r.reg->HasMoreValueNames()) return OleText("");
    return OleText(GetListValue(handle, number));
  });
}

int WINAPI VBIterateRanges(const char* deviceName, const char* registerName, int* index, int* low,
                           int* high) {
  return Guarded<int>(kUnknownRegister, [&]() -> int {
    VexRegisterHandle handle = NNReg(deviceName, registerName);
    // A zero handle from NNReg also sets *index to 0, so a loop driven by the index stops.
    if (handle == 0) {
      if (index != nullptr) *index = 0;
      return kUnknownRegister;
    }
    return IterateRanges(handle, index, low, high);
  });
}

// A default of 0 cannot be told from an unknown register here; VexHasDefaultValue distinguishes
// them.
int WINAPI VexGetDefaultValue(const char* deviceName, const char* registerName) {
  return Guarded<int>(0, [&] {
    RegisterRef r = Named(deviceName, registerName);
    return r ? r.reg->GetDefaultValue() : 0;
  });
}

int WINAPI VexHasDefaultValue(const char* deviceName, const char* registerName) {
  return Guarded<int>(0, [&] { return HasDefaultValue(NNReg(deviceName, registerName)); });
}

int WINAPI VBIsSigned(const char* deviceName, const char* registerName) {
  return Guarded<int>(0, [&] { return IsSigned(NNReg(deviceName, registerName)); });
}

int WINAPI VBIsHidden(const char* deviceName, const char* registerName) {
  return Guarded<int>(0, [&] { return IsHidden(NNReg(deviceName, registerName)); });
}

int WINAPI VBRegAccessMode(const char* deviceName, const char* registerName) {
  return Guarded<int>(0, [&] { return RegAccessMode(NNReg(deviceName, registerName)); });
}

int WINAPI VBRegUserAttribute(const char* deviceName, const char* registerName) {
  return Guarded<int>(0, [&] {
    RegisterRef r = CheckedRegister(NNReg(deviceName, registerName));
    // The field is isolated by its mask and shifted down to bit 0, so the result is the field's
    // own value; an unknown register gives 0.
    return r ? static_cast<int>((r.reg->GetFlags() & RegisterFlag::kUserAttributeMask) >>
                                RegisterFlag::kUserAttributeShift)
             : 0;
  });
}

int WINAPI VBRegOrgAccessMode(const char* deviceName, const char* registerName) {
  return Guarded<int>(0, [&] {
    VexRegisterHandle handle = NNReg(deviceName, registerName);
    RegisterRef r = RegisterOfHandle(handle);
    // With kF1 set the mode is reported as 3 whatever RegAccessMode would return.
    if (r && (r.reg->GetFlags() & RegisterFlag::kF1)) return 3;
    return RegAccessMode(handle);
  });
}

int WINAPI VBRegType(const char* deviceName, const char* registerName) {
  return Guarded<int>(0, [&] {
    RegisterRef r = Named(deviceName, registerName);
    if (!r) return 0;
    // The flags are tested in a fixed order, so a register with several class flags set reports
    // the first match: kClassRT as 1 before kClassRT1 as 2 before kClassRT2 as 3.
    uint32_t f = r.reg->GetFlags();
    if (f & RegisterFlag::kClassRT) return 1;
    if (f & RegisterFlag::kClassRT1) return 2;
    if (f & RegisterFlag::kClassRT2) return 3;
    return 0;
  });
}

int WINAPI VBRegEndian(const char* deviceName, const char* registerName) {
  return Guarded<int>(0, [&] {
    RegisterRef r = Named(deviceName, registerName);
    if (!r) return 0;
    // 2 for big-endian and 1 otherwise; 0 only when the register is unknown.
    return (r.reg->GetFlags() & RegisterFlag::kBigEndian) ? 2 : 1;
  });
}

int WINAPI VBGetRegisterAddress(const char* deviceName, const char* registerName, int* address) {
  return Guarded<int>(kInvalidParameter,
                      [&] { return GetRegisterAddress(NNReg(deviceName, registerName), address); });
}

int WINAPI VBGetRegLayoutEx(const char* deviceName, const char* registerName, int* index,
                            VexRegisterLayout* layout) {
  return Guarded<int>(kInvalidParameter,
                      [&] { return GetRegLayoutEx(NNReg(deviceName, registerName), index, layout); });
}

int WINAPI VBGetRegLayout(const char* deviceName, const char* registerName, int* index,
                          VexRegisterLayoutShort* layout) {
  return Guarded<int>(kInvalidParameter,
                      [&] { return GetRegLayout(NNReg(deviceName, registerName), index, layout); });
}

}  // extern "C"
