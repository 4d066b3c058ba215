/*
 * Checks what the register set offers for saving and restoring values. PersistentValues lists each
 * qualifying register's name, byte count and cached value, in reverse list order and without
 * touching the bus. ClearBlockMarks drops the pending writes that setting values leaves behind.
 * DefaultValues gives the defaults of writable HDF registers, and a lock query supplied by the
 * owner decides whether device-level flushes go out.
 */
#include <gtest/gtest.h>

#include "device_registers.h"
#include "memory_block.h"
#include "recording_bus.h"

namespace orvik::regaccess {
namespace {

// The second number after the access words is the default, 2 for CTRL. ODD sits at bit 6 with
// width 4, so it spans two bytes.
const char* kRegisters =
    "[Register]\n"
    "i1, s\"WORD\", i16, i0, i16, s\"RW LittleEndian\",\n"
    "i2, s\"CTRL\", i18, i4, i2, s\"RW HDF\", i0, i2,\n"
    "i3, s\"ONE\", i19, i0, i8, s\"RT1 RW HDF\", i0, i7,\n"
    "i4, s\"STAT\", i20, i0, i8, s\"RO HDF\", i0, i9,\n"
    "i5, s\"ODD\", i21, i6, i4, s\"WO LittleEndian\",\n"
    "i6, s\"COMP\", s\"WORD\", s\"\",\n"
    "i7, s\"WIDE\", i40, i0, i40, s\"RW\",\n";

std::vector<std::string> Describe(const std::vector<RegisterValue>& values) {
  std::vector<std::string> out;
  for (const RegisterValue& v : values)
    out.push_back(v.name + "/" + std::to_string(v.byteCount) + "/" + std::to_string(v.value));
  return out;
}

}  // namespace

TEST(Persistency, PersistentRegistersAreClassRTWithNamesInListOrder) {
  RecordingBus bus;
  DeviceRegisters d([&]() -> RegisterBus* { return &bus; });
  d.LoadText(kRegisters);
  d.Lock();
  d.FindRegister("WORD")->SetCachedValue(0x1234);
  d.FindRegister("CTRL")->SetCachedValue(3);
  // ODD = 0xF at bit 6 spans two bytes, hence ODD/2/15; WORD reports 0x1234 as 4660.
  d.FindRegister("ODD")->SetCachedValue(0xF);
  // Not RT1, not the composite, not the 40-bit register (it has no block).
  EXPECT_EQ(Describe(d.PersistentValues()),
            (std::vector<std::string>{"ODD/2/15", "STAT/1/0", "CTRL/1/3", "WORD/2/4660"}));
  EXPECT_TRUE(bus.log.empty());
}

TEST(Persistency, LoadedValuesLeaveNothingPending) {
  RecordingBus bus;
  DeviceRegisters d([&]() -> RegisterBus* { return &bus; });
  d.LoadText(kRegisters);
  d.FindRegister("WORD")->SetCachedValue(0x1234);
  d.FindRegister("STAT")->SetCachedValue(0x5A);  // read-only: no write mark, no crash
  bus.Take();
  // Clears the marks that the cached writes left, so the following flush has nothing to send while
  // the cached values remain.
  d.ClearBlockMarks();
  for (auto& e : d.Blocks()) EXPECT_FALSE(e.second->IsModified());
  d.FlushBlocks();
  EXPECT_TRUE(bus.log.empty());
  EXPECT_EQ(d.FindRegister("WORD")->GetCachedValue(), 0x1234);
  EXPECT_EQ(d.FindRegister("STAT")->GetCachedValue(), 0x5A);
}

TEST(Persistency, DefaultsOfWritableRegistersWithHdf) {
  DeviceRegisters d;
  d.LoadText(kRegisters);
  EXPECT_EQ(Describe(d.DefaultValues()), (std::vector<std::string>{"CTRL/1/2"}));
}

TEST(Persistency, LockQueryOfTheOwnerGovernsTheDeviceLevelOperations) {
  RecordingBus bus;
  bool ownerLocked = true;
  DeviceRegisters d([&]() -> RegisterBus* { return &bus; });
  d.LoadText(kRegisters);
  // While the query returns true, FlushBlocks sends nothing. Once it returns false, ODD = 1 at bit
  // 6 goes out little-endian as 40 00.
  d.SetLockQuery([&] { return ownerLocked; });
  d.FindRegister("ODD")->SetCachedValue(1);
  d.FlushBlocks();
  EXPECT_TRUE(bus.log.empty());
  ownerLocked = false;
  d.FlushBlocks();
  EXPECT_EQ(bus.Take(), (std::vector<std::string>{"W 15: 40 00"}));
}

}  // namespace orvik::regaccess
