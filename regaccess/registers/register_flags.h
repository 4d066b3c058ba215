#pragma once
// Register flags as the register-description file sets them.
#include <cstdint>

namespace orvik::regaccess {

namespace RegisterFlag {
constexpr uint32_t kReadOnly = 0x1;
constexpr uint32_t kWriteOnly = 0x2;
constexpr uint32_t kReadWrite = 0x4;
constexpr uint32_t kAccessMask = 0x7;
constexpr uint32_t kVolatile = 0x8;
constexpr uint32_t kSigned = 0x10;
constexpr uint32_t kComponent = 0x20;
constexpr uint32_t kReadAfterUnlock = 0x40;
constexpr uint32_t kBigEndian = 0x80;
constexpr uint32_t kHasDefault = 0x100;  // HDF
constexpr uint32_t kClassRT = 0x200;     // the default class: persistent, synchronised on unlock
constexpr uint32_t kClassRT1 = 0x400;
constexpr uint32_t kClassRT2 = 0x800;
constexpr uint32_t kHidden = 0x1000;  // HID
constexpr uint32_t kF1 = 0x2000;
constexpr uint32_t kUserAttributeShift = 24;
constexpr uint32_t kUserAttributeMask = 0x0F000000;
}  // namespace RegisterFlag

// Access modes of blocks and maps (the same bits as the register access flags).
enum AccessMode : int { kAccessReadOnly = 1, kAccessWriteOnly = 2, kAccessReadWrite = 4 };

}  // namespace orvik::regaccess
