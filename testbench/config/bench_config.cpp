#include "bench_config.h"

#include <array>
#include <functional>
#include <map>

#include "bench_number.h"
#include "ini_text.h"

namespace orvik::bench {
namespace {

constexpr uint64_t kMaxBusyUs = 3600ull * 1000000ull;  // an hour: anything longer is a typo

bool number(const IniEntry& e, uint64_t min, uint64_t max, uint64_t& value, std::string& error) {
  if (!parseUnsigned(e.value, value) || value < min || value > max) {
    error = "line " + std::to_string(e.line) + ": " + e.key + " must be a number from " +
            std::to_string(min) + " to " + std::to_string(max) + ", not '" + e.value + "'";
    return false;
  }
  return true;
}

std::string at(const IniEntry& e) {
  return "line " + std::to_string(e.line) + ": ";
}

bool parseBus(const IniSection& s, BusSettings& bus, std::string& error) {
  for (const IniEntry& e : s.entries) {
    const std::string key = lowerCase(e.key);
    uint64_t v = 0;
    if (key == "bitrate") {
      if (!number(e, 1, 100000000, v, error)) return false;
      bus.bitrate = static_cast<uint32_t>(v);
    } else if (key == "busfreens") {
      if (!number(e, 0, 1000000000, v, error)) return false;
      bus.busFreeNs = v;
    } else if (key == "clock") {
      const std::string c = lowerCase(e.value);
      if (c != "host" && c != "wire") {
        error = at(e) + "Clock must be host or wire";
        return false;
      }
      bus.hostClock = c == "host";
    } else if (key == "loglimit") {
      if (!number(e, 0, 100000000, v, error)) return false;
      bus.logLimit = v;
    } else if (key == "maxtransfer") {
      if (!number(e, 1, 0x1000000, v, error)) return false;
      bus.maxTransfer = static_cast<uint32_t>(v);
    } else if (key == "portkind") {
      if (!number(e, 0, 2, v, error)) return false;
      bus.portKind = static_cast<uint32_t>(v);
    } else if (key == "minbitrate") {
      if (!number(e, 1, 100000000, v, error)) return false;
      bus.minBitrate = static_cast<uint32_t>(v);
    } else if (key == "maxbitrate") {
      if (!number(e, 1, 100000000, v, error)) return false;
      bus.maxBitrate = static_cast<uint32_t>(v);
    } else if (key == "seed") {
      if (!number(e, 0, UINT64_MAX, v, error)) return false;
      bus.seed = v;
    } else {
      error = at(e) + "unknown key " + e.key + " in [" + s.name + "]";
      return false;
    }
  }
  if (bus.minBitrate > bus.maxBitrate) {
    error = "line " + std::to_string(s.line) + ": MinBitrate above MaxBitrate";
    return false;
  }
  return true;
}

bool romEntryCodeClashes(uint8_t code) {
  if (code == 0x00 || code == 0x80 || code == 0x81) {
    return true;
  }
  for (const RomSection& s : romSections()) {
    if (code == s.writeMode || code == s.verifyMode) {
      return true;
    }
  }
  return false;
}

// "0x51 0x5A 0x49 0x53": four numbers 0..255 separated by blanks.
bool parseKey(const IniEntry& e, std::array<uint8_t, 4>& key, std::string& error) {
  std::array<uint8_t, 4> k{};
  size_t count = 0;
  size_t pos = 0;
  const std::string& t = e.value;
  while (pos < t.size()) {
    if (t[pos] == ' ' || t[pos] == '\t') {
      ++pos;
      continue;
    }
    size_t end = t.find_first_of(" \t", pos);
    if (end == std::string::npos) end = t.size();
    uint64_t v = 0;
    if (count >= k.size() || !parseUnsigned(t.substr(pos, end - pos), v) || v > 255) {
      count = k.size() + 1;
      break;
    }
    k[count++] = static_cast<uint8_t>(v);
    pos = end;
  }
  if (count != k.size()) {
    error = at(e) + e.key + " must be four numbers 0..255 separated by blanks, not '" + e.value + "'";
    return false;
  }
  key = k;
  return true;
}

// "0x1234:3, 0x20:2": flash addresses and the program pulses each needs.
bool parseSlowBytes(const IniEntry& e, std::map<uint32_t, unsigned>& slow, std::string& error) {
  size_t pos = 0;
  const std::string& t = e.value;
  while (pos <= t.size()) {
    size_t end = t.find(',', pos);
    if (end == std::string::npos) end = t.size();
    const std::string item = trim(t.substr(pos, end - pos));
    pos = end + 1;
    if (item.empty()) continue;
    const size_t colon = item.find(':');
    uint64_t address = 0, pulses = 0;
    if (colon == std::string::npos || !parseUnsigned(trim(item.substr(0, colon)), address) ||
        address > 0xFFFFF || !parseUnsigned(trim(item.substr(colon + 1)), pulses) || pulses < 2 ||
        pulses > 1000) {
      error = at(e) + "SlowBytes entry '" + item + "' is not address:pulses (pulses 2..1000)";
      return false;
    }
    slow[static_cast<uint32_t>(address)] = static_cast<unsigned>(pulses);
  }
  return true;
}

bool parseScaler(const IniSection& s, ChipConfig& chip, std::string& error) {
  if (chip.address < kFirstIspSlaveAddress || chip.address > kLastIspSlaveAddress) {
    error = "line " + std::to_string(s.line) + ": a scaler's ISP slave address must be 0x48..0x4B";
    return false;
  }
  ScalerSettings& sc = chip.scaler;
  sc.flash.family = jedecFlashFamilyByName(kDefaultScalerFlash);
  bool detectGiven = false, detectByteGiven = false;
  for (const IniEntry& e : s.entries) {
    const std::string key = lowerCase(e.key);
    uint64_t v = 0;
    if (key == "model") {
      continue;
    } else if (key == "variant") {
      const std::string val = lowerCase(e.value);
      if (val != "c" && val != "m") {
        error = at(e) + "Variant must be c or m";
        return false;
      }
      sc.variant = val[0];
    } else if (key == "ispkey") {
      if (!parseKey(e, sc.ispKey, error)) return false;
    } else if (key == "detectaddress") {
      detectGiven = true;
      if (lowerCase(e.value) == "none") {
        sc.detectAddress = -1;
      } else {
        if (!number(e, kFirstDetectAddress, kLastDetectAddress, v, error)) return false;
        sc.detectAddress = static_cast<int>(v);
      }
    } else if (key == "detectbyte") {
      if (!number(e, 0, 255, v, error)) return false;
      sc.detectByte = static_cast<uint8_t>(v);
      detectByteGiven = true;
    } else if (key == "flash") {
      sc.flash.family = jedecFlashFamilyByName(e.value);
      if (sc.flash.family == nullptr) {
        error = at(e) + "unknown Flash '" + e.value + "' (" + jedecFlashFamilyNames() + ")";
        return false;
      }
    } else if (key == "loader") {
      if (!number(e, 1, 2, v, error)) return false;
      sc.loaderLevel = static_cast<unsigned>(v);
    } else if (key == "corecyclens") {
      if (!number(e, 1, 1000000, v, error)) return false;
      sc.coreCycleNs = v;
    } else if (key == "programus") {
      if (!number(e, 0, kMaxBusyUs, v, error)) return false;
      sc.flash.programNs = static_cast<int64_t>(v * 1000);
    } else if (key == "sectoreraseus") {
      if (!number(e, 0, kMaxBusyUs, v, error)) return false;
      sc.flash.sectorEraseNs = static_cast<int64_t>(v * 1000);
    } else if (key == "chiperaseus") {
      if (!number(e, 0, kMaxBusyUs, v, error)) return false;
      sc.flash.chipEraseNs = static_cast<int64_t>(v * 1000);
    } else if (key == "wrongid") {
      if (!number(e, 0, 255, v, error)) return false;
      sc.flash.faults.wrongManufacturer = static_cast<int>(v);
    } else if (key == "eraseneverends") {
      if (!number(e, 0, 1, v, error)) return false;
      sc.flash.faults.eraseNeverEnds = v != 0;
    } else if (key == "slowbytes") {
      if (!parseSlowBytes(e, sc.flash.faults.slowBytes, error)) return false;
    } else if (key == "stuck") {
      std::string why;
      if (!parseStuckList(e.value, chip.stuck, why)) {
        error = at(e) + why;
        return false;
      }
    } else {
      error = at(e) + "key " + e.key + " does not apply to a scaler";
      return false;
    }
  }
  if (!detectGiven) sc.detectAddress = chip.address - 0x10;  // 8-bit: the ISP slave's ID - 0x20
  if (!detectByteGiven) sc.detectByte = sc.variant == 'm' ? 'V' : 'C';
  return true;
}

// The 7-bit addresses a chip section occupies on the bus.
std::vector<uint8_t> occupiedAddresses(const ChipConfig& chip) {
  std::vector<uint8_t> a{chip.address};
  if (chip.model == ChipModel::Scaler) {
    a.push_back(kLoaderSlaveAddress);
    if (chip.scaler.detectAddress >= 0) a.push_back(static_cast<uint8_t>(chip.scaler.detectAddress));
  }
  return a;
}

bool parseChip(const IniSection& s, const std::string& addressText, ChipConfig& chip, std::string& error) {
  uint64_t address = 0;
  if (!parseUnsigned(addressText, address) || address > 127) {
    error = "line " + std::to_string(s.line) + ": [" + s.name + "] needs a 7-bit address (0..127)";
    return false;
  }
  chip.address = static_cast<uint8_t>(address);
  const IniEntry* model = nullptr;
  for (const IniEntry& e : s.entries) {
    if (lowerCase(e.key) == "model") model = &e;
  }
  if (model == nullptr) {
    error = "line " + std::to_string(s.line) + ": [" + s.name + "] needs Model=flash, rom, ram or scaler";
    return false;
  }
  const std::string m = lowerCase(model->value);
  if (m == "flash") {
    chip.model = ChipModel::Flash;
  } else if (m == "rom") {
    chip.model = ChipModel::Rom;
  } else if (m == "ram") {
    chip.model = ChipModel::Ram;
  } else if (m == "scaler") {
    chip.model = ChipModel::Scaler;
    return parseScaler(s, chip, error);
  } else {
    error = at(*model) + "unknown Model '" + model->value + "' (flash, rom, ram or scaler)";
    return false;
  }
  for (const IniEntry& e : s.entries) {
    const std::string key = lowerCase(e.key);
    uint64_t v = 0;
    const bool flash = chip.model == ChipModel::Flash;
    const bool rom = chip.model == ChipModel::Rom;
    const bool ram = chip.model == ChipModel::Ram;
    if (key == "model") {
      continue;
    } else if (key == "variant" && flash) {
      if (!flashVariantByName(e.value, chip.flash.variant)) {
        error = at(e) + "unknown Variant '" + e.value + "' (N1, N2_128K or N2_256K)";
        return false;
      }
    } else if (key == "entrycode" && flash) {
      if (!number(e, 10, 255, v, error)) return false;  // 0..9 are one-byte sector erases
      chip.flash.entryCode = static_cast<uint8_t>(v);
    } else if (key == "entrycode" && rom) {
      if (!number(e, 0, 255, v, error)) return false;
      if (romEntryCodeClashes(static_cast<uint8_t>(v))) {
        error = at(e) + "EntryCode " + e.value + " is one of the chip's command bytes";
        return false;
      }
      chip.rom.entryCode = static_cast<uint8_t>(v);
    } else if (key == "busyeraseus" && flash) {
      if (!number(e, 0, kMaxBusyUs, v, error)) return false;
      chip.flash.busyEraseNs = v * 1000;
    } else if (key == "busywriteus" && (flash || rom)) {
      if (!number(e, 0, kMaxBusyUs, v, error)) return false;
      chip.flash.busyWriteNs = v * 1000;
      chip.rom.busyWriteNs = v * 1000;
    } else if (key == "busymisrus" && flash) {
      if (!number(e, 0, kMaxBusyUs, v, error)) return false;
      chip.flash.busyMisrNs = v * 1000;
    } else if (key == "subaddressbytes" && ram) {
      if (!number(e, 0, 4, v, error)) return false;
      chip.ram.subaddressBytes = static_cast<unsigned>(v);
    } else if (key == "size" && ram) {
      if (!number(e, 1, 16u << 20, v, error)) return false;
      chip.ram.size = static_cast<size_t>(v);
    } else if (key == "fill" && ram) {
      if (!number(e, 0, 255, v, error)) return false;
      chip.ram.fill = static_cast<uint8_t>(v);
    } else if (key == "stuck") {
      std::string why;
      if (!parseStuckList(e.value, chip.stuck, why)) {
        error = at(e) + why;
        return false;
      }
    } else {
      error = at(e) + "key " + e.key + " does not apply to a " + m + " chip";
      return false;
    }
  }
  return true;
}

bool parseFault(const IniSection& s, const std::string& name, FaultRule& fault, std::string& error) {
  KeyValues pairs;
  pairs.emplace_back("Name", name);
  for (const IniEntry& e : s.entries) {
    if (lowerCase(e.key) == "name") {
      error = at(e) + "the fault's name is the section's";
      return false;
    }
    pairs.emplace_back(e.key, e.value);
  }
  std::string why;
  if (!parseFaultRule(pairs, fault, why)) {
    error = "line " + std::to_string(s.line) + ": [" + s.name + "]: " + why;
    return false;
  }
  return true;
}

}  // namespace

BenchConfig defaultBenchConfig() {
  BenchConfig c;
  ChipConfig tv;
  tv.address = 41;
  tv.model = ChipModel::Flash;
  c.chips.push_back(tv);
  return c;
}

bool parseStuckList(const std::string& text, std::vector<StuckSpec>& stuck, std::string& error) {
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find(',', pos);
    if (end == std::string::npos) end = text.size();
    const std::string item = trim(text.substr(pos, end - pos));
    pos = end + 1;
    if (item.empty()) continue;
    std::vector<std::string> parts;
    size_t p = 0;
    while (true) {
      const size_t colon = item.find(':', p);
      parts.push_back(trim(item.substr(p, colon == std::string::npos ? std::string::npos : colon - p)));
      if (colon == std::string::npos) break;
      p = colon + 1;
    }
    uint64_t offset = 0, mask = 0, value = 0;
    if (parts.size() != 4 || parts[0].empty() || !parseUnsigned(parts[1], offset) || offset > (1u << 30) ||
        !parseUnsigned(parts[2], mask) || mask == 0 || mask > 0xFFFF || !parseUnsigned(parts[3], value) ||
        value > 1) {
      error = "Stuck entry '" + item + "' is not area:offset:mask:value (value 0 or 1)";
      return false;
    }
    stuck.push_back(
        StuckSpec{lowerCase(parts[0]), static_cast<size_t>(offset), static_cast<uint32_t>(mask), value != 0});
  }
  return true;
}

bool parseBenchConfig(const std::string& text, BenchConfig& config, std::string& error) {
  std::vector<IniSection> sections;
  if (!parseIniText(text, sections, error)) {
    return false;
  }
  BenchConfig c;
  for (const IniSection& s : sections) {
    const std::string name = lowerCase(s.name);
    const size_t blank = s.name.find(' ');
    const std::string head = lowerCase(s.name.substr(0, blank));
    const std::string rest = blank == std::string::npos ? "" : trim(s.name.substr(blank + 1));
    if (name == "bus") {
      if (!parseBus(s, c.bus, error)) return false;
    } else if (head == "chip") {
      ChipConfig chip;
      if (!parseChip(s, rest, chip, error)) return false;
      for (const ChipConfig& other : c.chips) {
        for (uint8_t mine : occupiedAddresses(chip)) {
          for (uint8_t theirs : occupiedAddresses(other)) {
            if (mine == theirs) {
              error = "line " + std::to_string(s.line) + ": two chips at address " + std::to_string(mine);
              return false;
            }
          }
        }
      }
      c.chips.push_back(chip);
    } else if (head == "fault") {
      if (rest.empty()) {
        error = "line " + std::to_string(s.line) + ": a fault section needs a name: [Fault name]";
        return false;
      }
      FaultRule f;
      if (!parseFault(s, rest, f, error)) return false;
      c.faults.push_back(f);
    } else {
      error = "line " + std::to_string(s.line) + ": unknown section [" + s.name + "]";
      return false;
    }
  }
  config = c;
  return true;
}

}  // namespace orvik::bench
