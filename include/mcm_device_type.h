#pragma once
// The 21 target chip variants (`McmDeviceType`, the front end's list index plus one) with
// the name text, family and the variants that select their flash layout and default delays.
#include <cstdint>

namespace orvik {

using McmDeviceType = int32_t;

constexpr McmDeviceType kMcmDeviceTypeUndefined = 0;
constexpr McmDeviceType kMcmDeviceTypeFirst = 1;
constexpr McmDeviceType kMcmDeviceTypeLast = 21;
constexpr McmDeviceType kMcmDeviceTypeDefault = 3;  // every new engine object starts with it
constexpr int kMcmDeviceTypeCount = kMcmDeviceTypeLast - kMcmDeviceTypeFirst + 1;

enum McmDeviceFamily : int32_t {
  kMcmDeviceFamilyNone = 0,
  kMcmDeviceFamilyFlash = 1,
  kMcmDeviceFamilyRom = 2,
};

// Memory variant: the flash layout of a device object.
enum MemoryVariant : int32_t {
  kMemoryVariantNone = 0,
  kMemoryVariantN1 = 1,
  kMemoryVariantN2_128K = 2,
  kMemoryVariantN2_256K = 3,
  kMemoryVariantRom = 4,
};

// Delay variant: the default delays of a device object.
enum DelayVariant : int32_t {
  kDelayVariantNone = 0,
  kDelayVariantWrite1ms = 1,
  kDelayVariantWrite2ms = 2,
  kDelayVariantRom = 3,
};

struct McmDeviceTypeInfo {
  McmDeviceType type;
  const char* name;  // section of the CRC files, part of the dump-file name
  McmDeviceFamily family;
  MemoryVariant memoryVariant;
  DelayVariant delayVariant;         // given to the selected type's device object
  DelayVariant delayDefaultVariant;  // used by the context's default-delay query
};

inline constexpr McmDeviceTypeInfo kMcmDeviceTypes[kMcmDeviceTypeCount] = {
    {1, "SELAIII_N1B_128", kMcmDeviceFamilyFlash, kMemoryVariantN1, kDelayVariantWrite1ms,
     kDelayVariantWrite1ms},
    {2, "SELAIII_N1D_128", kMcmDeviceFamilyFlash, kMemoryVariantN2_128K, kDelayVariantWrite2ms,
     kDelayVariantWrite1ms},
    {3, "SELAIII_N1D_256", kMcmDeviceFamilyFlash, kMemoryVariantN2_256K, kDelayVariantWrite2ms,
     kDelayVariantWrite2ms},
    {4, "SELAIII_N1F_128_MONO", kMcmDeviceFamilyFlash, kMemoryVariantN1, kDelayVariantWrite2ms,
     kDelayVariantWrite2ms},
    {5, "SELAIII_N1F_128_AV_SWITCH_ONLY", kMcmDeviceFamilyFlash, kMemoryVariantN1, kDelayVariantWrite2ms,
     kDelayVariantWrite2ms},
    {6, "SELAIII_N1F_128_AV_FULL_STEREO", kMcmDeviceFamilyFlash, kMemoryVariantN2_128K, kDelayVariantWrite2ms,
     kDelayVariantWrite2ms},
    {7, "SELAIII_N1F_256_AV_FULL_STEREO", kMcmDeviceFamilyFlash, kMemoryVariantN2_256K, kDelayVariantWrite2ms,
     kDelayVariantWrite2ms},
    {8, "SELAIII_LCD_N1A_128", kMcmDeviceFamilyFlash, kMemoryVariantN1, kDelayVariantWrite1ms,
     kDelayVariantWrite2ms},
    {9, "SELAIII_LCD_N1B_128", kMcmDeviceFamilyFlash, kMemoryVariantN2_128K, kDelayVariantWrite2ms,
     kDelayVariantWrite2ms},
    {10, "SELAIII_LCD_N1B_256", kMcmDeviceFamilyFlash, kMemoryVariantN2_256K, kDelayVariantWrite2ms,
     kDelayVariantWrite2ms},
    {11, "SELAIII_LCD_N1C_128", kMcmDeviceFamilyFlash, kMemoryVariantN1, kDelayVariantWrite2ms,
     kDelayVariantWrite2ms},
    {12, "SELAIII_LCD_N1C_256", kMcmDeviceFamilyFlash, kMemoryVariantN2_256K, kDelayVariantWrite2ms,
     kDelayVariantWrite2ms},
    {13, "TAMOI_N1A", kMcmDeviceFamilyFlash, kMemoryVariantN2_256K, kDelayVariantWrite2ms,
     kDelayVariantWrite2ms},
    {14, "TAMOI_N1B", kMcmDeviceFamilyFlash, kMemoryVariantN2_256K, kDelayVariantWrite2ms,
     kDelayVariantWrite2ms},
    {15, "TAMOI_N1B", kMcmDeviceFamilyFlash, kMemoryVariantN2_256K, kDelayVariantWrite2ms,
     kDelayVariantWrite2ms},
    {16, "TAMOII_N1A", kMcmDeviceFamilyFlash, kMemoryVariantN2_256K, kDelayVariantWrite2ms,
     kDelayVariantWrite2ms},
    {17, "SELA_ZENTH_STEREO_128K", kMcmDeviceFamilyFlash, kMemoryVariantN1, kDelayVariantWrite2ms,
     kDelayVariantWrite2ms},
    {18, "SELA_ZENTH_AV_STEREO_TC_TXT_CC_64K", kMcmDeviceFamilyRom, kMemoryVariantRom, kDelayVariantRom,
     kDelayVariantRom},
    {19, "SELA_ZENTH_MONO_TXT_CC_64K", kMcmDeviceFamilyRom, kMemoryVariantRom, kDelayVariantRom,
     kDelayVariantRom},
    {20, "SELAV_N1A_FULL_STEREO_WITHOUT_DEINTERLACER", kMcmDeviceFamilyFlash, kMemoryVariantN2_256K,
     kDelayVariantWrite2ms, kDelayVariantWrite2ms},
    {21, "SELAV_N1A_FULL_STEREO_WITH_DEINTERLACER", kMcmDeviceFamilyFlash, kMemoryVariantN2_256K,
     kDelayVariantWrite2ms, kDelayVariantWrite2ms},
};

inline constexpr bool IsMcmDeviceType(McmDeviceType type) {
  return type >= kMcmDeviceTypeFirst && type <= kMcmDeviceTypeLast;
}

// The row of a type, or null for a number outside 1..21.
inline constexpr const McmDeviceTypeInfo* FindMcmDeviceType(McmDeviceType type) {
  return IsMcmDeviceType(type) ? &kMcmDeviceTypes[type - kMcmDeviceTypeFirst] : nullptr;
}

// The name text of a type; empty for a number outside 1..21.
inline constexpr const char* McmDeviceTypeName(McmDeviceType type) {
  return IsMcmDeviceType(type) ? kMcmDeviceTypes[type - kMcmDeviceTypeFirst].name : "";
}

inline constexpr McmDeviceFamily McmDeviceFamilyOf(McmDeviceType type) {
  return IsMcmDeviceType(type) ? kMcmDeviceTypes[type - kMcmDeviceTypeFirst].family : kMcmDeviceFamilyNone;
}

namespace mcm_device_type_check {
constexpr bool RowsInOrder() {
  for (int i = 0; i < kMcmDeviceTypeCount; ++i) {
    if (kMcmDeviceTypes[i].type != i + kMcmDeviceTypeFirst) return false;
    const bool rom = kMcmDeviceTypes[i].family == kMcmDeviceFamilyRom;
    if (rom != (kMcmDeviceTypes[i].memoryVariant == kMemoryVariantRom)) return false;
    if (rom != (kMcmDeviceTypes[i].delayVariant == kDelayVariantRom)) return false;
  }
  return true;
}
static_assert(RowsInOrder(), "device-type table: one row per type, in order; ROM rows use the ROM variants");
}  // namespace mcm_device_type_check

}  // namespace orvik
