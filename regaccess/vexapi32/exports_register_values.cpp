// Exports that write and read register values: as 32-bit and 16-bit numbers, as byte
// lists, by value name, and the marking of a register for the next read.
#include "device.h"
#include "error_box.h"
#include "register_exports_support.h"
#include "vexapi32_registers.h"

using namespace orvik::regaccess;

namespace {

// The value whose low `count` bytes are the given bytes, lowest first (count 1..4).
int32_t ValueOfBytes(const unsigned char* bytes, short count) {
  uint32_t v = 0;
  // Each byte is shifted into its own position and the upper bytes stay 0, so no sign extension
  // occurs: {0x34, 0x12} with count 2 gives 0x1234, and {0xFF} with count 1 gives 255, not -1.
  for (short i = 0; i < count; ++i) v |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  return static_cast<int32_t>(v);
}

// The register's width in whole bytes.
short ByteCountOfWidth(const CRegister* reg) {
  // Rounds up to whole bytes: width 12 gives (12 + 7) / 8 = 2, and width 0 gives 0; the result is
  // capped so it fits a short.
  uint32_t bytes = (reg->GetWidth() + 7) / 8;
  return static_cast<short>(bytes > 0x7FFF ? 0x7FFF : bytes);
}

// A value write of `count` bytes: a count outside 1..4 writes nothing to the chip.
int SetBytes(VexRegisterHandle handle, const unsigned char* bytes, short count) {
  if (handle == 0) return kUnknownRegister;
  RegisterRef r = RegisterOfHandle(handle);
  if (!r) return kUnknownRegister;
  // An unknown register is reported before a bad count or null buffer is.
  if (count < 1 || count > 4 || bytes == nullptr) return kInvalidParameter;
  return SetLongValueOf(r, ValueOfBytes(bytes, count));
}

int GetBytes(VexRegisterHandle handle, unsigned char* bytes, short count) {
  RegisterRef r = RegisterOfHandle(handle);
  if (!r) return kUnknownRegister;
  int32_t value = 0;
  // The read happens even when count is out of range; the bytes are filled only for count 1..4,
  // lowest first (0x12345678 with count 2 gives {0x78, 0x56}), and the read's status is returned
  // in either case.
  int result = GetLongValueOf(r, &value);
  if (count >= 1 && count <= 4 && bytes != nullptr)
    for (short i = 0; i < count; ++i)
      bytes[i] = static_cast<unsigned char>(static_cast<uint32_t>(value) >> (8 * i));
  return result;
}

}  // namespace

extern "C" {

int WINAPI SetLongValue(VexRegisterHandle handle, int value) {
  return Guarded<int>(kUnknownRegister, [&] {
    RegisterRef r = RegisterOfHandle(handle);
    return r ? SetLongValueOf(r, value) : kUnknownRegister;
  });
}

int WINAPI GetLongValue(VexRegisterHandle handle, int* value) {
  return Guarded<int>(kUnknownRegister, [&]() -> int {
    RegisterRef r = RegisterOfHandle(handle);
    if (!r) return kUnknownRegister;
    // The register is checked before the pointer, so an unknown register with a null `value` gives
    // kUnknownRegister.
    if (value == nullptr) return kInvalidParameter;
    int32_t v = 0;
    // *value is written whatever status the read returns.
    int result = GetLongValueOf(r, &v);
    *value = v;
    return result;
  });
}

int WINAPI ForceGetLongValue(VexRegisterHandle handle, int* value) {
  return Guarded<int>(kUnknownRegister, [&]() -> int {
    RegisterRef r = RegisterOfHandle(handle);
    if (!r) return kUnknownRegister;
    if (value == nullptr) return kInvalidParameter;
    int32_t v = 0;
    int result = ForceGetLongValueOf(r, &v);
    *value = v;
    return result;
  });
}

int WINAPI SetShortValue(VexRegisterHandle handle, short value) {
  // The short is sign-extended, so -1 is written as 0xFFFFFFFF.
  return SetLongValue(handle, value);
}

int WINAPI GetShortValue(VexRegisterHandle handle, short* value) {
  int v = 0;
  int result = GetLongValue(handle, &v);
  // Keeps the low 16 bits of the 32-bit read (0x12345 gives 0x2345); *value is left untouched only
  // for an unknown register.
  if (value != nullptr && result != kUnknownRegister) *value = static_cast<short>(v);
  return result;
}

int WINAPI SetValue(VexRegisterHandle handle, const unsigned char* bytes, short count) {
  return Guarded<int>(kUnknownRegister, [&] { return SetBytes(handle, bytes, count); });
}

int WINAPI SetBuffer(VexRegisterHandle handle, const unsigned char* bytes, short count) {
  return SetValue(handle, bytes, count);
}

int WINAPI GetValue(VexRegisterHandle handle, unsigned char* bytes, short count) {
  return Guarded<int>(kUnknownRegister, [&] { return GetBytes(handle, bytes, count); });
}

int WINAPI SetRegister(VexRegisterHandle handle, const unsigned char* bytes) {
  return Guarded<int>(kUnknownRegister, [&]() -> int {
    RegisterRef r = RegisterOfHandle(handle);
    if (!r) return kUnknownRegister;
    // For an accepted width, width 12 writes 2 bytes; width 0 gives a count of 0, which SetBytes
    // answers with kInvalidParameter.
    if (r.reg->GetWidth() > 32) return kInvalidParameter;  // no value of that width to write
    return SetBytes(handle, bytes, ByteCountOfWidth(r.reg));
  });
}

int WINAPI GetRegister(VexRegisterHandle handle, unsigned char* bytes) {
  return Guarded<int>(kUnknownRegister, [&]() -> int {
    RegisterRef r = RegisterOfHandle(handle);
    if (!r) return kUnknownRegister;
    // `bytes` must hold ByteCountOfWidth bytes; a width above 32 gives a count above 4, so the
    // read happens but no bytes are stored.
    return GetBytes(handle, bytes, ByteCountOfWidth(r.reg));
  });
}

void WINAPI MarkForRead(VexRegisterHandle handle) {
  GuardedVoid([&] {
    if (RegisterRef r = CheckedRegister(handle)) DeviceRegisters::MarkRegisterForRead(r.reg);
  });
}

int WINAPI WriteDeviceRegister(const char* deviceName, const char* registerName, int value) {
  return Guarded<int>(kUnknownRegister, [&] { return SetLongValue(NNReg(deviceName, registerName), value); });
}

int WINAPI ReadDeviceRegister(const char* deviceName, const char* registerName, int* value) {
  return Guarded<int>(kUnknownRegister, [&] {
    // GetLongValue returns before writing when the name pair is unknown, so zeroing first
    // guarantees the caller sees 0 in that case.
    if (value != nullptr) *value = 0;
    return GetLongValue(NNReg(deviceName, registerName), value);
  });
}

int WINAPI ForceReadDeviceRegister(const char* deviceName, const char* registerName, int* value) {
  return Guarded<int>(kUnknownRegister, [&] {
    if (value != nullptr) *value = 0;
    return ForceGetLongValue(NNReg(deviceName, registerName), value);
  });
}

int WINAPI WriteDeviceRegisterName(const char* deviceName, const char* registerName, const char* valueName) {
  return Guarded<int>(kUnknownRegister, [&]() -> int {
    RegisterRef r = CheckedRegister(NNReg(deviceName, registerName));
    if (!r) return kUnknownRegister;
    // A null value name is treated the same as an unknown name.
    const int32_t* number = valueName != nullptr ? r.reg->FindValueName(valueName) : nullptr;
    if (number == nullptr) return kInvalidParameter;  // an unknown value name writes nothing
    return SetLongValueOf(r, *number);
  });
}

int WINAPI VBMarkForRead(const char* deviceName, const char* registerName) {
  GuardedVoid([&] { MarkForRead(NNReg(deviceName, registerName)); });
  // Returns 0 whether or not the register was found.
  return 0;
}

}  // extern "C"
