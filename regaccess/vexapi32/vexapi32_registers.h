/*
 * Declares the register-level exports of vexapi32.dll: register handle lookup, device locking and
 * block transfers, typed value reads and writes, value names, ranges and defaults, attributes and
 * layout, help texts, iteration and persistency files. A register handle is obtained first by one
 * of the lookups and then passed to the value and attribute calls. Each value, attribute and
 * layout query that takes a handle also has a twin that takes the device and register names
 * instead. Texts come back either as library-owned const char* or as BSTRs that the caller frees
 * with SysFreeString.
 */
#pragma once
// vexapi32.dll: the register, value and lock exports.  Register handles are opaque 32-bit
// ids, valid as long as their device (until ReloadDatabase or the last VexFreeEx); callers
// never free them.  Texts returned as const char* belong to the library.
#include <windows.h>
#include <oleauto.h>

#include <cstdint>

// An opaque id that is only handed back to the other exports; nothing is to be read from its
// value.
typedef uint32_t VexRegisterHandle;  // 0 = none

// Layout of a register (GetRegLayoutEx); the short form (GetRegLayout) has the first three.
struct VexRegisterLayout {
  int32_t subaddress;  // on the bus
  // Example: bit 5 of layout byte 2 gives 2 * 8 + 5 = 21.
  int32_t bitOffset;   // layout byte position * 8 + bit position
  int32_t width;       // bits
  int32_t protocol;    // subaddress bytes 0..4, or 5 for an explicit subaddress
};
// Its three fields match the first three of VexRegisterLayout in order and type, so a short record
// has the same layout as the start of a full one.
struct VexRegisterLayoutShort {
  int32_t subaddress;
  int32_t bitOffset;
  int32_t width;
};

extern "C" {

// Register handles.
VexRegisterHandle WINAPI NNReg(const char* deviceName, const char* registerName);
// The four lookups differ only in how they take the device (name or 32-bit handle) and the
// register (name or numeric id), as their parameters show.
VexRegisterHandle WINAPI DNReg(uint32_t device, const char* registerName);
VexRegisterHandle WINAPI NIReg(const char* deviceName, int id);
VexRegisterHandle WINAPI DIReg(uint32_t device, int id);

// Locking and block transfers.
void WINAPI LockDevice(uint32_t device);
// The Ex form returns an int result where this one returns nothing; the Name forms take the device
// by name.
void WINAPI UnlockDevice(uint32_t device);
int WINAPI UnlockDeviceEx(uint32_t device);
void WINAPI LockDeviceName(const char* deviceName);
void WINAPI UnlockDeviceName(const char* deviceName);
int WINAPI UnlockDeviceNameEx(const char* deviceName);
// IsLocked takes the device handle, IsDeviceLocked takes the device name.
int WINAPI IsLocked(uint32_t device);
int WINAPI IsDeviceLocked(const char* deviceName);
// The Ex forms return an int result; the Device forms take the device by name.
void WINAPI DoBlockTransfer(uint32_t device);
int WINAPI DoBlockTransferEx(uint32_t device);
void WINAPI DeviceBlockTransfer(const char* deviceName);
int WINAPI DeviceBlockTransferEx(const char* deviceName);
int WINAPI VBReleaseRegisters(const char* deviceName);
int WINAPI VBWriteRegisterSet(const char* deviceName);

// Register values.
int WINAPI SetLongValue(VexRegisterHandle reg, int value);
// The value comes back through the pointer; the int is the call's own result.
int WINAPI GetLongValue(VexRegisterHandle reg, int* value);
int WINAPI ForceGetLongValue(VexRegisterHandle reg, int* value);
int WINAPI SetShortValue(VexRegisterHandle reg, short value);
int WINAPI GetShortValue(VexRegisterHandle reg, short* value);
// The count is a 16-bit short, so one call moves at most 32767 bytes.
int WINAPI SetValue(VexRegisterHandle reg, const unsigned char* bytes, short count);
int WINAPI GetValue(VexRegisterHandle reg, unsigned char* bytes, short count);
int WINAPI SetBuffer(VexRegisterHandle reg, const unsigned char* bytes, short count);
// Unlike SetValue and GetValue, these take no byte count.
int WINAPI SetRegister(VexRegisterHandle reg, const unsigned char* bytes);
int WINAPI GetRegister(VexRegisterHandle reg, unsigned char* bytes);
void WINAPI MarkForRead(VexRegisterHandle reg);
// These take the device and register by name instead of by handle; WriteDeviceRegisterName takes
// the value by its name instead of as a number.
int WINAPI WriteDeviceRegister(const char* deviceName, const char* registerName, int value);
int WINAPI ReadDeviceRegister(const char* deviceName, const char* registerName, int* value);
int WINAPI ForceReadDeviceRegister(const char* deviceName, const char* registerName, int* value);
int WINAPI WriteDeviceRegisterName(const char* deviceName, const char* registerName, const char* valueName);
int WINAPI VBMarkForRead(const char* deviceName, const char* registerName);

// Value names, ranges and defaults.
void WINAPI ValueListReset(VexRegisterHandle reg);
int WINAPI HasListValue(VexRegisterHandle reg);
// The returned text belongs to the library and must not be freed; the value's number comes back
// through the pointer.
const char* WINAPI GetListValue(VexRegisterHandle reg, int* number);
int WINAPI GetNumericValue(VexRegisterHandle reg, const char* valueName);
// The index is passed by pointer, together with the low and high bounds that the call reports.
int WINAPI IterateRanges(VexRegisterHandle reg, int* index, int* low, int* high);
int WINAPI GetDefaultValue(VexRegisterHandle reg);
int WINAPI HasDefaultValue(VexRegisterHandle reg);

// Attributes, address and layout.
int WINAPI IsSigned(VexRegisterHandle reg);
int WINAPI IsHidden(VexRegisterHandle reg);
int WINAPI RegAccessMode(VexRegisterHandle reg);
int WINAPI GetRegisterAddress(VexRegisterHandle reg, int* address);
// Fills the four-field record; GetRegLayout fills only the three-field short record.
int WINAPI GetRegLayoutEx(VexRegisterHandle reg, int* index, VexRegisterLayout* layout);
int WINAPI GetRegLayout(VexRegisterHandle reg, int* index, VexRegisterLayoutShort* layout);

// Help texts and iteration.
const char* WINAPI GetHelpString(VexRegisterHandle reg);
const char* WINAPI GetRegisterHelpString(const char* deviceName, const char* registerName);
BSTR WINAPI GetRegisterHelpHLSTR(const char* deviceName, const char* registerName);
BSTR WINAPI VBGetRegisterHelpString(const char* deviceName, const char* registerName);
// The register handle is passed by pointer; the name goes into a caller buffer that has no size
// argument, and the width and access come back as shorts.
void WINAPI IterateRegister(uint32_t device, VexRegisterHandle* reg, char* name, short* width, short* access);
// The twin takes the device by name and returns the register name as a BSTR that the caller frees.
BSTR WINAPI VBIterateRegister(const char* deviceName, VexRegisterHandle* reg, short* width, short* access);

// Persistency, version and debug level.
void WINAPI LoadFromPersistencyFile(uint32_t device);
// The handle forms return nothing; the forms that take a device name return an int result.
void WINAPI SaveToPersistencyFile(uint32_t device);
void WINAPI SavePersistencyValues(const char* deviceName);
int WINAPI VBLoadFromPersistencyFile(const char* deviceName);
int WINAPI LoadPersistencyValues(const char* deviceName);
int WINAPI LoadPersistencyValuesEx(const char* deviceName);
// These take an explicit file path; VBDefaultToFile also takes a section name.
int WINAPI VBLoadFromFile(const char* deviceName, const char* path);
int WINAPI VBSaveToFile(const char* deviceName, const char* path);
int WINAPI VBDefaultToFile(const char* deviceName, const char* path, const char* section);
BSTR WINAPI VBGetDeviceVersion(const char* deviceName);
// The level is passed as a 16-bit short.
void WINAPI VBSetDebugLevel(const char* deviceName, short level);

// Twins by device and register name.
void WINAPI VBValueListReset(const char* deviceName, const char* registerName);
int WINAPI VBHasListValue(const char* deviceName, const char* registerName);
BSTR WINAPI VBGetListValue(const char* deviceName, const char* registerName, int* number);
int WINAPI VBIterateRanges(const char* deviceName, const char* registerName, int* index, int* low, int* high);
int WINAPI VexGetDefaultValue(const char* deviceName, const char* registerName);
int WINAPI VexHasDefaultValue(const char* deviceName, const char* registerName);
int WINAPI VBIsSigned(const char* deviceName, const char* registerName);
int WINAPI VBIsHidden(const char* deviceName, const char* registerName);
int WINAPI VBRegAccessMode(const char* deviceName, const char* registerName);
int WINAPI VBRegUserAttribute(const char* deviceName, const char* registerName);
int WINAPI VBRegOrgAccessMode(const char* deviceName, const char* registerName);
int WINAPI VBRegType(const char* deviceName, const char* registerName);
int WINAPI VBRegEndian(const char* deviceName, const char* registerName);
int WINAPI VBGetRegisterAddress(const char* deviceName, const char* registerName, int* address);
int WINAPI VBGetRegLayoutEx(const char* deviceName, const char* registerName, int* index,
                            VexRegisterLayout* layout);
int WINAPI VBGetRegLayout(const char* deviceName, const char* registerName, int* index,
                          VexRegisterLayoutShort* layout);

// Two that do nothing.
int WINAPI GetTotalMemory(void);
void WINAPI VBDumpMemoryMap(int unused);

}  // extern "C"
