#pragma once
// The user choices kept in "Orvik.cfg" (section "ORVIKSettings"): how each key reads, its
// default, its range rule, and the order in which the keys are written.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvik::frontend {

constexpr const char kSettingsFileName[] = "Orvik.cfg";
constexpr const char kSettingsSection[] = "ORVIKSettings";
constexpr const char kNumberMissing[] = "NotFound";

// Delay boxes in box order: 0 Enter ISP, 1 Erase, 2 Write, 3 Verify.
constexpr int kDelayBoxCount = 4;

struct SettingsValues {
  int blankCheck = 0;
  int alwaysEnterIsp = 0;
  int quickErase = 0;
  int delayTimeAutoMode = 0;
  std::string autoExecuteCycles = "1";
  bool cyclesVisible = false;
  bool autoMode = true;
  bool deleteMisrFile = false;
  std::array<std::string, kDelayBoxCount> delays;
  bool oneKeyProgramming = true;
  int mcmType = 2;              // kDefaultDeviceIndex
  std::optional<int> logLevel;  // applied only when the file exists
  bool alwaysReload = false;
  std::string flashFolder;
  std::string scalerFolder;
  int scalerType = 0;
};

// A number as the file holds it: a missing key or a text that is not a number gives 0.
int ParseSettingNumber(const std::string& text);
// A flag: trimmed; empty gives the key's default; "True"/"False" in any case, or a
// number (0 false, other true); any other word gives the default.
bool ParseSettingFlag(const std::string& text, bool defaultValue);
const char* FlagText(bool value);

// Reads the settings. read(key) gives the stored text of a key (nullopt when the key or
// the file is missing); fileExists tells whether "Orvik.cfg" exists; defaultDelays are the
// default delay texts of the selected type in box order; programFolder has no trailing
// backslash.
SettingsValues ReadSettings(const std::function<std::optional<std::string>(const char*)>& read,
                            bool fileExists, const std::array<std::string, kDelayBoxCount>& defaultDelays,
                            const std::string& programFolder);

// The nineteen keys with their texts, in the order they are written.
std::vector<std::pair<std::string, std::string>> SettingsEntries(const SettingsValues& values);

// The entries of a new device database, in the order they are written.
struct DatabaseEntry {
  const char* section;
  const char* key;
  const char* value;
};
const std::array<DatabaseEntry, 12>& DefaultDatabaseEntries();

}  // namespace orvik::frontend
