/*
 * Tests of how frontend settings are read from a key lookup, written back as ordered key/value
 * pairs and read back again, together with the fixed lists of device and scaler types and the
 * default devices.cfg entries. A missing settings file gives the first-start values, and a present
 * file falls back key by key.
 */
#include "settings_values.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "device_types.h"

namespace orvik::frontend {
namespace {

// The delay defaults passed to ReadSettings, one per delay box; an empty value for a delay falls
// back to its entry here.
const std::array<std::string, kDelayBoxCount> kDefaults = {"50", "60", "70", "80"};

// The lookup returns no value for absent keys. exists tells ReadSettings whether the file was
// found, and "C:\\Orvik" is the base for the default folders.
SettingsValues Read(const std::map<std::string, std::string>& file, bool exists = true) {
  return ReadSettings(
      [&](const char* key) -> std::optional<std::string> {
        auto it = file.find(key);
        if (it == file.end()) return std::nullopt;
        return it->second;
      },
      exists, kDefaults, "C:\\Orvik");
}

TEST(Settings, MissingFileGivesTheFirstStartValues) {
  const SettingsValues v = Read({}, false);
  EXPECT_EQ(v.blankCheck, 0);
  EXPECT_EQ(v.autoExecuteCycles, "1");
  EXPECT_FALSE(v.cyclesVisible);
  EXPECT_TRUE(v.autoMode);
  EXPECT_TRUE(v.oneKeyProgramming);
  EXPECT_FALSE(v.alwaysReload);
  EXPECT_FALSE(v.deleteMisrFile);
  EXPECT_EQ(v.delays, kDefaults);
  EXPECT_EQ(v.mcmType, kDefaultDeviceIndex);
  EXPECT_EQ(v.scalerType, 0);
  EXPECT_FALSE(v.logLevel.has_value());
  // Each default folder is the base folder plus a fixed subfolder name and a trailing backslash.
  EXPECT_EQ(v.flashFolder, "C:\\Orvik\\SELA Files\\");
  EXPECT_EQ(v.scalerFolder, "C:\\Orvik\\Scaler Files\\");
}

TEST(Settings, DeviceAndScalerIndexRanges) {
  // Out-of-range device indices (25 and -1) fall back to the default index 2, while 20, the last
  // of the 21 types, is kept.
  EXPECT_EQ(Read({{"MCMType", "25"}}).mcmType, 2);
  EXPECT_EQ(Read({{"MCMType", "-1"}}).mcmType, 2);
  EXPECT_EQ(Read({{"MCMType", "20"}}).mcmType, 20);
  // A present file without MCMType gives index 0, unlike a missing file, which gives the default
  // index 2.
  EXPECT_EQ(Read({{"BlankCheck", "1"}}).mcmType, 0);  // file without the key: index 0
  // With only two scaler types, index 2 is out of range and becomes 0.
  EXPECT_EQ(Read({{"ScalerType", "2"}}).scalerType, 0);
  EXPECT_EQ(Read({{"ScalerType", "1"}}).scalerType, 1);
}

TEST(Settings, CyclesDelaysFlagsAndFolders) {
  // Zero and empty cycle counts both become "1".
  EXPECT_EQ(Read({{"AutoExecuteCycles", "0"}}).autoExecuteCycles, "1");
  EXPECT_EQ(Read({{"AutoExecuteCycles", ""}}).autoExecuteCycles, "1");
  EXPECT_EQ(Read({{"AutoExecuteCycles", "7"}}).autoExecuteCycles, "7");
  // Index 2 is the write delay; an empty value falls back to its default "70".
  EXPECT_EQ(Read({{"DelayWrite", ""}}).delays[2], "70");
  EXPECT_EQ(Read({{"DelayWrite", "123"}}).delays[2], "123");
  // Empty flag values keep their first-start defaults.
  const SettingsValues empty = Read({{"AutoMode", ""}, {"OneKeyProgramming", ""}, {"DeleteMISRFile", ""}});
  EXPECT_TRUE(empty.autoMode);
  EXPECT_TRUE(empty.oneKeyProgramming);
  EXPECT_FALSE(empty.deleteMisrFile);
  // "false" and "0" read as false and "TRUE" as true, so the words are compared without regard to
  // case.
  const SettingsValues words =
      Read({{"AutoMode", "false"}, {"OneKeyProgramming", "0"}, {"DeleteMISRFile", "TRUE"}});
  EXPECT_FALSE(words.autoMode);
  EXPECT_FALSE(words.oneKeyProgramming);
  EXPECT_TRUE(words.deleteMisrFile);
  EXPECT_EQ(Read({{"FlashDirHexFile", "  D:\\Hex\\  "}}).flashFolder, "D:\\Hex\\");
  // "-1" reads as true, matching how the flag is written out.
  EXPECT_EQ(Read({{"AutoExecuteCyclesVisible", "-1"}}).cyclesVisible, true);
  EXPECT_EQ(Read({{"Loglevel", "2"}}).logLevel.value(), 2);
  // A non-numeric log level still yields a value, 0, rather than no value.
  EXPECT_EQ(Read({{"Loglevel", "NotFound"}}).logLevel.value(), 0);
}

TEST(Settings, WrittenInOrderAndReadBackAlike) {
  SettingsValues v;
  v.blankCheck = 1;
  v.autoExecuteCycles = "5";
  v.cyclesVisible = true;
  v.autoMode = false;
  v.deleteMisrFile = true;
  v.delays = {"1", "2", "3", "4"};
  v.oneKeyProgramming = false;
  v.mcmType = 17;
  v.logLevel = 1;
  v.alwaysReload = true;
  v.flashFolder = "C:\\A\\";
  v.scalerFolder = "C:\\B\\";
  v.scalerType = 1;
  // SettingsEntries returns ordered key/value pairs; the test checks the order and then feeds the
  // pairs back through Read.
  const auto entries = SettingsEntries(v);
  // The nineteen keys in the order they are written, including keys that have no field set on v
  // here.
  const char* order[] = {"BlankCheck",        "AlwaysEnterISP",
                         "QuickErase",        "DelayTimeAutoMode",
                         "AutoExecuteCycles", "AutoExecuteCyclesVisible",
                         "AutoMode",          "DeleteMISRFile",
                         "DelayEnterISP",     "DelayErase",
                         "DelayWrite",        "DelayVerify",
                         "OneKeyProgramming", "MCMType",
                         "Loglevel",          "ArdoAlwaysReloadHexFile",
                         "FlashDirHexFile",   "ArdoDirHexFile",
                         "ScalerType"};
  ASSERT_EQ(entries.size(), std::size(order));
  std::map<std::string, std::string> file;
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].first, order[i]);
    file[entries[i].first] = entries[i].second;
  }
  // Booleans are written as "False" for false and "-1" for true.
  EXPECT_EQ(file["AutoMode"], "False");
  EXPECT_EQ(file["AutoExecuteCyclesVisible"], "-1");
  const SettingsValues back = Read(file);
  EXPECT_EQ(back.blankCheck, 1);
  EXPECT_EQ(back.autoExecuteCycles, "5");
  EXPECT_TRUE(back.cyclesVisible);
  EXPECT_FALSE(back.autoMode);
  EXPECT_TRUE(back.deleteMisrFile);
  EXPECT_EQ(back.delays, v.delays);
  EXPECT_FALSE(back.oneKeyProgramming);
  EXPECT_EQ(back.mcmType, 17);
  EXPECT_EQ(back.logLevel.value(), 1);
  EXPECT_TRUE(back.alwaysReload);
  EXPECT_EQ(back.flashFolder, "C:\\A\\");
  EXPECT_EQ(back.scalerFolder, "C:\\B\\");
  EXPECT_EQ(back.scalerType, 1);
}

// The device page's list in order (engine type = index + 1), the ROM types at 17 and 18;
// the scaler page's two types.
TEST(DeviceTypes, TwentyOneTypesWithTwoRomTypes) {
  // Short names that keep the 21-entry table below readable.
  constexpr DeviceFamily F = DeviceFamily::kFlash, R = DeviceFamily::kRom;
  const std::vector<std::pair<std::string, DeviceFamily>> expected = {
      {"SELAIII N1B 128", F},
      {"SELAIII N1D 128", F},
      {"SELAIII N1D 256", F},
      {"SELAIII N1F 128 Mono", F},
      {"SELAIII N1F 128 AV switch only", F},
      {"SELAIII N1F 128 AV & Full Stereo", F},
      {"SELAIII N1F 256 AV & Full Stereo", F},
      {"SELAIII LCD N1A 128", F},
      {"SELAIII LCD N1B 128", F},
      {"SELAIII LCD N1B 256", F},
      {"SELAIII LCD N1C 128", F},
      {"SELAIII LCD N1C 256", F},
      {"TAMOI N1A", F},
      {"TAMOI N1B", F},
      {"TAMOI N1C", F},
      {"TAMOII N1A", F},
      {"SELA-ZENTH Stereo 128K", F},
      {"SELA-ZENTH AV-Stereo TC TXT/CC 64K", R},
      {"SELA-ZENTH Mono TXT/CC 64K", R},
      {"SELAV N1A Full Stereo w/o deinterlacer", F},
      {"SELAV N1A Full Stereo with deinterlacer", F},
  };
  std::vector<std::pair<std::string, DeviceFamily>> listed;
  for (const DeviceTypeEntry& entry : DeviceTypes()) listed.emplace_back(entry.text, entry.family);
  EXPECT_EQ(listed, expected);
  // FamilyOfIndex must agree with the listed family for every index, including the two ROM types
  // at indices 17 and 18.
  for (int index = 0; index < kDeviceTypeCount; ++index)
    EXPECT_EQ(FamilyOfIndex(index), expected[static_cast<size_t>(index)].second) << index;
  // The default index 2 is "SELAIII N1D 256".
  EXPECT_EQ(kDefaultDeviceIndex, 2);
  EXPECT_EQ(std::vector<std::string>(ScalerTypes().begin(), ScalerTypes().end()),
            (std::vector<std::string>{"TAMO I  (Quenda CM)", "TAMO II (Quenda MM)"}));
}

// A new devices.cfg: the twelve entries, in the order they are written.
TEST(DeviceDatabase, TwelveEntriesInOrder) {
  // Each triple is section, key and value. The Devices and Communication entries come first,
  // followed by the four connection settings for each device section.
  const std::vector<std::vector<std::string>> expected = {
      {"Devices", "SELA", "s\"SELA\", s\"I2CParallel\", s\"Standard\","},
      {"Devices", "QZ_4418", "s\"QZ_4418\", s\"I2CParallel\", s\"Standard\","},
      {"Communication", "SELA", "i41"},
      {"Communication", "QZ_4418", "i75"},
      {"SELA", "bitrate", "100"},
      {"SELA", "printerport", "1"},
      {"SELA", "interface", "0"},
      {"SELA", "interfaceGUID", "{9C6B80A1-61ED-11d2-A07C-0000F68A2A09}"},
      {"QZ_4418", "bitrate", "100"},
      {"QZ_4418", "printerport", "1"},
      {"QZ_4418", "interface", "0"},
      {"QZ_4418", "interfaceGUID", "{9C6B80A1-61ED-11d2-A07C-0000F68A2A09}"},
  };
  std::vector<std::vector<std::string>> written;
  for (const DatabaseEntry& entry : DefaultDatabaseEntries())
    written.push_back({entry.section, entry.key, entry.value});
  EXPECT_EQ(written, expected);
}

}  // namespace
}  // namespace orvik::frontend
