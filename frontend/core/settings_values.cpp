/*
 * Parses the stored settings texts into SettingsValues and writes them back as key-text pairs.
 * ReadSettings fetches each key through the read callback, parses numbers and flags with
 * ParseSettingNumber and ParseSettingFlag, and then repairs empty or out-of-range values with
 * defaults. SettingsEntries emits the same keys and reuses the delay key names, so a written file
 * reads back to the same values. DefaultDatabaseEntries supplies a fixed set of entries for a new
 * device database.
 */
#include "settings_values.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "device_types.h"
#include "field_rules.h"

namespace orvik::frontend {

namespace {

constexpr const char* kDelayKeys[kDelayBoxCount] = {"DelayEnterISP", "DelayErase", "DelayWrite",
                                                    "DelayVerify"};

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

int ParseSettingNumber(const std::string& text) {
  const std::string t = Trim(text);
  if (!IsNumericText(t)) return 0;
  const double value = std::strtod(t.c_str(), nullptr);
  // Values outside the 16-bit signed range give 0; inside it the cast truncates toward zero, so
  // "3.7" gives 3 and "-2.5" gives -2.
  if (value < -32768 || value > 32767) return 0;
  return static_cast<int>(value);
}

bool ParseSettingFlag(const std::string& text, bool defaultValue) {
  const std::string t = Lower(Trim(text));
  if (t.empty()) return defaultValue;
  if (t == "true") return true;
  if (t == "false") return false;
  // Numbers are tested after the two words, so "-1" is true and "0.0" is false, while "yes" falls
  // to the default.
  if (IsNumericText(t)) return std::strtod(t.c_str(), nullptr) != 0;
  return defaultValue;
}

const char* FlagText(bool value) {
  return value ? "True" : "False";
}

SettingsValues ReadSettings(const std::function<std::optional<std::string>(const char*)>& read,
                            bool fileExists, const std::array<std::string, kDelayBoxCount>& defaultDelays,
                            const std::string& programFolder) {
  auto text = [&](const char* key) { return read(key).value_or(std::string()); };
  // A missing key becomes "NotFound", which is not numeric and so parses to 0.
  auto number = [&](const char* key) { return ParseSettingNumber(read(key).value_or(kNumberMissing)); };
  auto flag = [&](const char* key, bool defaultValue) { return ParseSettingFlag(text(key), defaultValue); };

  SettingsValues v;
  int savedDevice = kDefaultDeviceIndex;
  int savedScaler = 0;
  // Without the file, these keys keep the struct's defaults and logLevel stays empty. The keys
  // after this block are read either way, and a missing key there falls to its default.
  if (fileExists) {
    v.blankCheck = number("BlankCheck");
    v.alwaysEnterIsp = number("AlwaysEnterISP");
    v.quickErase = number("QuickErase");
    v.delayTimeAutoMode = number("DelayTimeAutoMode");
    v.autoExecuteCycles = text("AutoExecuteCycles");
    v.cyclesVisible = number("AutoExecuteCyclesVisible") != 0;
    for (int i = 0; i < kDelayBoxCount; ++i) v.delays[static_cast<size_t>(i)] = text(kDelayKeys[i]);
    savedDevice = number("MCMType");
    savedScaler = number("ScalerType");
    v.logLevel = number("Loglevel");
    v.deleteMisrFile = flag("DeleteMISRFile", false);
  }
  // Only an empty text or exactly "0" is replaced; "00" or "abc" are kept as read.
  if (Trim(v.autoExecuteCycles).empty() || Trim(v.autoExecuteCycles) == "0") v.autoExecuteCycles = "1";
  for (int i = 0; i < kDelayBoxCount; ++i) {
    auto& delay = v.delays[static_cast<size_t>(i)];
    if (Trim(delay).empty()) delay = defaultDelays[static_cast<size_t>(i)];
  }
  // A saved index outside the type tables falls back to the default device, or to scaler 0.
  v.mcmType = savedDevice >= 0 && savedDevice < kDeviceTypeCount ? savedDevice : kDefaultDeviceIndex;
  v.scalerType = savedScaler >= 0 && savedScaler < kScalerTypeCount ? savedScaler : 0;
  v.oneKeyProgramming = flag("OneKeyProgramming", true);
  v.alwaysReload = flag("ArdoAlwaysReloadHexFile", false);
  v.autoMode = flag("AutoMode", true);
  v.flashFolder = Trim(text("FlashDirHexFile"));
  // programFolder has no trailing backslash, so the separator is added here.
  if (v.flashFolder.empty()) v.flashFolder = programFolder + "\\SELA Files\\";
  v.scalerFolder = Trim(text("ArdoDirHexFile"));
  if (v.scalerFolder.empty()) v.scalerFolder = programFolder + "\\Scaler Files\\";
  return v;
}

// A true cyclesVisible is written as "-1", which reads back through number() != 0 as true; an
// empty logLevel is written as 0.
std::vector<std::pair<std::string, std::string>> SettingsEntries(const SettingsValues& v) {
  return {
      {"BlankCheck", std::to_string(v.blankCheck)},
      {"AlwaysEnterISP", std::to_string(v.alwaysEnterIsp)},
      {"QuickErase", std::to_string(v.quickErase)},
      {"DelayTimeAutoMode", std::to_string(v.delayTimeAutoMode)},
      {"AutoExecuteCycles", v.autoExecuteCycles},
      {"AutoExecuteCyclesVisible", v.cyclesVisible ? "-1" : "0"},
      {"AutoMode", FlagText(v.autoMode)},
      {"DeleteMISRFile", FlagText(v.deleteMisrFile)},
      {kDelayKeys[0], v.delays[0]},
      {kDelayKeys[1], v.delays[1]},
      {kDelayKeys[2], v.delays[2]},
      {kDelayKeys[3], v.delays[3]},
      {"OneKeyProgramming", FlagText(v.oneKeyProgramming)},
      {"MCMType", std::to_string(v.mcmType)},
      {"Loglevel", std::to_string(v.logLevel.value_or(0))},
      {"ArdoAlwaysReloadHexFile", FlagText(v.alwaysReload)},
      {"FlashDirHexFile", v.flashFolder},
      {"ArdoDirHexFile", v.scalerFolder},
      {"ScalerType", std::to_string(v.scalerType)},
  };
}

const std::array<DatabaseEntry, 12>& DefaultDatabaseEntries() {
  // Built once on the first call; the returned reference stays valid for the rest of the program.
  static const std::array<DatabaseEntry, 12> kEntries{{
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
  }};
  return kEntries;
}

}  // namespace orvik::frontend
