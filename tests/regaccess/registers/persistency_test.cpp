#include <gtest/gtest.h>

#include <map>

#include "device_registers.h"
#include "memory_block.h"
#include "profile_section.h"
#include "recording_bus.h"
#include "simple_register.h"

namespace {

class MemorySection : public ProfileSection {
 public:
  std::map<std::string, std::string> entries;
  std::string Read(const std::string& key) override {
    auto it = entries.find(key);
    return it == entries.end() ? "" : it->second;
  }
  void Write(const std::string& key, const std::string& value) override { entries[key] = value; }
};

const char* kRegisters =
    "[Register]\n"
    "i1, s\"WORD\", i16, i0, i16, s\"RW LittleEndian\",\n"
    "i2, s\"CTRL\", i18, i4, i2, s\"RW HDF\", i0, i2,\n"
    "i3, s\"ONE\", i19, i0, i8, s\"RT1 RW HDF\", i0, i7,\n"
    "i4, s\"STAT\", i20, i0, i8, s\"RO HDF\", i0, i9,\n"
    "i5, s\"ODD\", i21, i6, i4, s\"WO LittleEndian\",\n"
    "i6, s\"COMP\", s\"WORD\", s\"\",\n"
    "i7, s\"WIDE\", i40, i0, i40, s\"RW\",\n";

}  // namespace

TEST(Persistency, SavesEveryRegisterOfClassRTAsAByteField) {
  RecordingBus bus;
  DeviceRegisters d([&]() -> RegisterBus* { return &bus; });
  d.LoadText(kRegisters);
  d.Lock();
  d.FindRegister("WORD")->SetCachedValue(0x1234);
  d.FindRegister("CTRL")->SetCachedValue(3);
  d.FindRegister("ODD")->SetCachedValue(0xF);
  MemorySection s;
  d.SavePersistency(s);
  std::map<std::string, std::string> expected = {
      {"WORD", "b02 34 12, "}, {"CTRL", "b01 03, "}, {"STAT", "b01 00, "}, {"ODD", "b02 0F 00, "}};
  EXPECT_EQ(s.entries, expected);  // not RT1, not the composite, not the unbound 40-bit one
  EXPECT_TRUE(bus.log.empty());
}

TEST(Persistency, LoadSetsTheCacheWithNothingPending) {
  RecordingBus bus;
  DeviceRegisters d([&]() -> RegisterBus* { return &bus; });
  d.LoadText(kRegisters);
  MemorySection s;
  s.entries = {{"WORD", "b02 34 12, "}, {"CTRL", "b01 02, "}, {"STAT", "b01 5A, "},
               {"ODD", "b05 01 02 03 04 05, "}, {"ONE", "b01 77, "}};
  d.LoadPersistency(s);
  EXPECT_EQ(d.FindRegister("WORD")->GetCachedValue(), 0x1234);
  EXPECT_EQ(d.FindRegister("CTRL")->GetCachedValue(), 2);
  EXPECT_EQ(d.FindRegister("STAT")->GetCachedValue(), 0x5A);  // read-only: no write mark, no crash
  EXPECT_EQ(d.FindRegister("ODD")->GetCachedValue(), 0);      // five bytes: skipped
  EXPECT_EQ(d.FindRegister("ONE")->GetCachedValue(), 0);      // RT1 is not persistent
  for (auto& e : d.Blocks()) EXPECT_FALSE(e.second->IsModified());
  d.FlushBlocks();
  EXPECT_TRUE(bus.log.empty());
}

TEST(Persistency, RoundTrip) {
  DeviceRegisters a, b;
  a.LoadText(kRegisters);
  b.LoadText(kRegisters);
  a.FindRegister("WORD")->SetCachedValue(0xBEEF);
  a.FindRegister("ODD")->SetCachedValue(0x9);
  MemorySection s;
  a.SavePersistency(s);
  b.LoadPersistency(s);
  EXPECT_EQ(b.FindRegister("WORD")->GetCachedValue(), 0xBEEF);
  EXPECT_EQ(b.FindRegister("ODD")->GetCachedValue(), 0x9);
}

TEST(Persistency, DefaultsOfWritableRegistersWithHdf) {
  DeviceRegisters d;
  d.LoadText(kRegisters);
  MemorySection s;
  d.SaveDefaults(s);
  std::map<std::string, std::string> expected = {{"CTRL", "b01 02, "}};
  EXPECT_EQ(s.entries, expected);
}
