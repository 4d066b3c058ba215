/*
 * Turns the INI text of a bench configuration into a BenchConfig. ParseIniText splits the text
 * into sections. ParseBenchConfig then routes [Bus] to ParseBus, [Chip n] to ParseChip and [Fault
 * name] to ParseFault. Each of these checks every key against its range and the chip model, and
 * fails on the first bad key with a line-numbered message. Keys and section heads are matched
 * case-insensitively. Results are built into a local copy, so the caller's configuration changes
 * only when the whole text is accepted.
 */
#include "bench_config.h"

#include <array>
#include <functional>
#include <map>

#include "bench_number.h"
#include "ini_text.h"

namespace orvik::bench {
namespace {

// Busy times are given in microseconds and multiplied by 1000: the largest, 3,600,000,000 us,
// becomes 3.6e12 ns, well inside 64 bits.
constexpr uint64_t kMaxBusyUs = 3600ull * 1000000ull;  // an hour: anything longer is a typo

// Accepts an unsigned number within [min, max], both ends included. On failure it fills error with
// the line, key, range and the rejected text.
bool Number(const IniEntry& e, uint64_t min, uint64_t max, uint64_t& value, std::string& error) {
  if (!ParseUnsigned(e.value, value) || value < min || value > max) {
    error = "line " + std::to_string(e.line) + ": " + e.key + " must be a number from " +
            std::to_string(min) + " to " + std::to_string(max) + ", not '" + e.value + "'";
    return false;
  }
  return true;
}

// Prefix for messages tied to one entry; section-level messages use the section's own line
// instead.
std::string At(const IniEntry& e) {
  return "line " + std::to_string(e.line) + ": ";
}

// Applies each [Bus] key in the order written; an unknown key fails the whole section rather than
// being ignored.
bool ParseBus(const IniSection& s, BusSettings& bus, std::string& error) {
  for (const IniEntry& e : s.entries) {
    const std::string key = LowerCase(e.key);
    uint64_t v = 0;
    if (key == "bitrate") {
      if (!Number(e, 1, 100000000, v, error)) return false;
      bus.bitrate = static_cast<uint32_t>(v);
    } else if (key == "busfreens") {
      if (!Number(e, 0, 1000000000, v, error)) return false;
      bus.busFreeNs = v;
    } else if (key == "clock") {
      const std::string c = LowerCase(e.value);
      if (c != "host" && c != "wire") {
        error = At(e) + "Clock must be host or wire";
        return false;
      }
      bus.hostClock = c == "host";
    } else if (key == "loglimit") {
      if (!Number(e, 0, 100000000, v, error)) return false;
      bus.logLimit = v;
    } else if (key == "maxtransfer") {
      if (!Number(e, 1, 0x1000000, v, error)) return false;
      bus.maxTransfer = static_cast<uint32_t>(v);
    } else if (key == "portkind") {
      if (!Number(e, 0, 2, v, error)) return false;
      bus.portKind = static_cast<uint32_t>(v);
    } else if (key == "minbitrate") {
      if (!Number(e, 1, 100000000, v, error)) return false;
      bus.minBitrate = static_cast<uint32_t>(v);
    } else if (key == "maxbitrate") {
      if (!Number(e, 1, 100000000, v, error)) return false;
      bus.maxBitrate = static_cast<uint32_t>(v);
    } else if (key == "seed") {
      // Any value ParseUnsigned accepts is in range, so only malformed text fails here.
      if (!Number(e, 0, UINT64_MAX, v, error)) return false;
      bus.seed = v;
    } else {
      error = At(e) + "unknown key " + e.key + " in [" + s.name + "]";
      return false;
    }
  }
  // Checked after the loop so the two keys may appear in either order. The error points at the
  // section header, since either key could be the wrong one.
  if (bus.minBitrate > bus.maxBitrate) {
    error = "line " + std::to_string(s.line) + ": MinBitrate above MaxBitrate";
    return false;
  }
  return true;
}

// A ROM entry code may not equal one of the three bytes listed here or any ROM section's write or
// verify mode byte; ParseChip reports such a code as one of the chip's command bytes.
bool RomEntryCodeClashes(uint8_t code) {
  if (code == 0x00 || code == 0x80 || code == 0x81) {
    return true;
  }
  for (const RomSection& s : RomSections()) {
    if (code == s.writeMode || code == s.verifyMode) {
      return true;
    }
  }
  return false;
}

// "0x51 0x5A 0x49 0x53": four numbers 0..255 separated by blanks.
bool ParseKey(const IniEntry& e, std::array<uint8_t, 4>& key, std::string& error) {
  // Parsed into a local array so key is left untouched on failure.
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
    if (count >= k.size() || !ParseUnsigned(t.substr(pos, end - pos), v) || v > 255) {
      // Pushes count past four so the check below fails for a fifth number or a bad one, just as
      // it does for too few numbers, such as '1 2 3'.
      count = k.size() + 1;
      break;
    }
    k[count++] = static_cast<uint8_t>(v);
    pos = end;
  }
  if (count != k.size()) {
    error = At(e) + e.key + " must be four numbers 0..255 separated by blanks, not '" + e.value + "'";
    return false;
  }
  key = k;
  return true;
}

// "0x1234:3, 0x20:2": flash addresses and the program pulses each needs.
bool ParseSlowBytes(const IniEntry& e, std::map<uint32_t, unsigned>& slow, std::string& error) {
  // Splits on commas, then each item on its first colon. Empty items, such as one after a trailing
  // comma, are skipped. A repeated address keeps the later count: '0x20:2, 0x20:5' stores 5.
  size_t pos = 0;
  const std::string& t = e.value;
  // Using <= lets the text after the last comma be handled as an item; pos then passes the end and
  // the loop stops.
  while (pos <= t.size()) {
    size_t end = t.find(',', pos);
    if (end == std::string::npos) end = t.size();
    const std::string item = Trim(t.substr(pos, end - pos));
    pos = end + 1;
    if (item.empty()) continue;
    const size_t colon = item.find(':');
    uint64_t address = 0, pulses = 0;
    if (colon == std::string::npos || !ParseUnsigned(Trim(item.substr(0, colon)), address) ||
        address > 0xFFFFF || !ParseUnsigned(Trim(item.substr(colon + 1)), pulses) || pulses < 2 ||
        pulses > 1000) {
      error = At(e) + "SlowBytes entry '" + item + "' is not address:pulses (pulses 2..1000)";
      return false;
    }
    slow[static_cast<uint32_t>(address)] = static_cast<unsigned>(pulses);
  }
  return true;
}

// The flash family starts at the default scaler flash, then each key overrides one setting. The
// detect address and detect byte are filled in after the loop, and only when not given.
bool ParseScaler(const IniSection& s, ChipConfig& chip, std::string& error) {
  // Checked before any key because the default detect address below is derived from this address.
  if (chip.address < kFirstIspSlaveAddress || chip.address > kLastIspSlaveAddress) {
    error = "line " + std::to_string(s.line) + ": a scaler's ISP slave address must be 0x48..0x4B";
    return false;
  }
  ScalerSettings& sc = chip.scaler;
  sc.flash.family = JedecFlashFamilyByName(kDefaultScalerFlash);
  bool detectGiven = false, detectByteGiven = false;
  for (const IniEntry& e : s.entries) {
    const std::string key = LowerCase(e.key);
    uint64_t v = 0;
    // Model was already read by ParseChip.
    if (key == "model") {
      continue;
    } else if (key == "variant") {
      const std::string val = LowerCase(e.value);
      if (val != "c" && val != "m") {
        error = At(e) + "Variant must be c or m";
        return false;
      }
      sc.variant = val[0];
    } else if (key == "ispkey") {
      if (!ParseKey(e, sc.ispKey, error)) return false;
    } else if (key == "detectaddress") {
      detectGiven = true;
      if (LowerCase(e.value) == "none") {
        sc.detectAddress = -1;
      } else {
        if (!Number(e, kFirstDetectAddress, kLastDetectAddress, v, error)) return false;
        sc.detectAddress = static_cast<int>(v);
      }
    } else if (key == "detectbyte") {
      if (!Number(e, 0, 255, v, error)) return false;
      sc.detectByte = static_cast<uint8_t>(v);
      detectByteGiven = true;
    } else if (key == "flash") {
      sc.flash.family = JedecFlashFamilyByName(e.value);
      if (sc.flash.family == nullptr) {
        error = At(e) + "unknown Flash '" + e.value + "' (" + JedecFlashFamilyNames() + ")";
        return false;
      }
    } else if (key == "loader") {
      if (!Number(e, 1, 2, v, error)) return false;
      sc.loaderLevel = static_cast<unsigned>(v);
    } else if (key == "corecyclens") {
      if (!Number(e, 1, 1000000, v, error)) return false;
      sc.coreCycleNs = v;
    } else if (key == "programus") {
      if (!Number(e, 0, kMaxBusyUs, v, error)) return false;
      // Microseconds to nanoseconds: 250 becomes 250000.
      sc.flash.programNs = static_cast<int64_t>(v * 1000);
    } else if (key == "sectoreraseus") {
      if (!Number(e, 0, kMaxBusyUs, v, error)) return false;
      sc.flash.sectorEraseNs = static_cast<int64_t>(v * 1000);
    } else if (key == "chiperaseus") {
      if (!Number(e, 0, kMaxBusyUs, v, error)) return false;
      sc.flash.chipEraseNs = static_cast<int64_t>(v * 1000);
    } else if (key == "wrongid") {
      if (!Number(e, 0, 255, v, error)) return false;
      sc.flash.faults.wrongManufacturer = static_cast<int>(v);
    } else if (key == "eraseneverends") {
      if (!Number(e, 0, 1, v, error)) return false;
      sc.flash.faults.eraseNeverEnds = v != 0;
    } else if (key == "slowbytes") {
      if (!ParseSlowBytes(e, sc.flash.faults.slowBytes, error)) return false;
    } else if (key == "stuck") {
      std::string why;
      if (!ParseStuckList(e.value, chip.stuck, why)) {
        error = At(e) + why;
        return false;
      }
    } else {
      error = At(e) + "key " + e.key + " does not apply to a scaler";
      return false;
    }
  }
  // For example, an ISP slave at 0x48 gets its detect device at 0x38, unless DetectAddress was
  // given, including as none.
  if (!detectGiven) sc.detectAddress = chip.address - 0x10;  // 8-bit: the ISP slave's ID - 0x20
  // Decided after the loop so that Variant may come before or after DetectByte.
  if (!detectByteGiven) sc.detectByte = sc.variant == 'm' ? 'V' : 'C';
  return true;
}

// The 7-bit addresses a chip section occupies on the bus.
std::vector<uint8_t> OccupiedAddresses(const ChipConfig& chip) {
  // A scaler also takes the loader slave address and, unless disabled with none, its detect
  // address. One at 0x48 with defaults occupies 0x48, kLoaderSlaveAddress and 0x38.
  std::vector<uint8_t> a{chip.address};
  if (chip.model == ChipModel::kScaler) {
    a.push_back(kLoaderSlaveAddress);
    if (chip.scaler.detectAddress >= 0) a.push_back(static_cast<uint8_t>(chip.scaler.detectAddress));
  }
  return a;
}

// Reads the address from the section name, then Model, then every other key. Each key is accepted
// only for the models it applies to.
bool ParseChip(const IniSection& s, const std::string& addressText, ChipConfig& chip, std::string& error) {
  uint64_t address = 0;
  if (!ParseUnsigned(addressText, address) || address > 127) {
    error = "line " + std::to_string(s.line) + ": [" + s.name + "] needs a 7-bit address (0..127)";
    return false;
  }
  chip.address = static_cast<uint8_t>(address);
  // Model is looked for in a pass of its own so that keys depending on it may come before it in
  // the section.
  const IniEntry* model = nullptr;
  for (const IniEntry& e : s.entries) {
    if (LowerCase(e.key) == "model") model = &e;
  }
  if (model == nullptr) {
    error = "line " + std::to_string(s.line) + ": [" + s.name + "] needs Model=flash, rom, ram or scaler";
    return false;
  }
  const std::string m = LowerCase(model->value);
  if (m == "flash") {
    chip.model = ChipModel::kFlash;
  } else if (m == "rom") {
    chip.model = ChipModel::kRom;
  } else if (m == "ram") {
    chip.model = ChipModel::kRam;
  } else if (m == "scaler") {
    chip.model = ChipModel::kScaler;
    // A scaler has its own key set, so its whole section is handed over.
    return ParseScaler(s, chip, error);
  } else {
    error = At(*model) + "unknown Model '" + model->value + "' (flash, rom, ram or scaler)";
    return false;
  }
  for (const IniEntry& e : s.entries) {
    const std::string key = LowerCase(e.key);
    uint64_t v = 0;
    const bool flash = chip.model == ChipModel::kFlash;
    const bool rom = chip.model == ChipModel::kRom;
    const bool ram = chip.model == ChipModel::kRam;
    if (key == "model") {
      continue;
    } else if (key == "variant" && flash) {
      if (!FlashVariantByName(e.value, chip.flash.variant)) {
        error = At(e) + "unknown Variant '" + e.value + "' (N1, N2_128K or N2_256K)";
        return false;
      }
    } else if (key == "entrycode" && flash) {
      if (!Number(e, 10, 255, v, error)) return false;  // 0..9 are one-byte sector erases
      chip.flash.entryCode = static_cast<uint8_t>(v);
    } else if (key == "entrycode" && rom) {
      if (!Number(e, 0, 255, v, error)) return false;
      if (RomEntryCodeClashes(static_cast<uint8_t>(v))) {
        error = At(e) + "EntryCode " + e.value + " is one of the chip's command bytes";
        return false;
      }
      chip.rom.entryCode = static_cast<uint8_t>(v);
    } else if (key == "busyeraseus" && flash) {
      if (!Number(e, 0, kMaxBusyUs, v, error)) return false;
      chip.flash.busyEraseNs = v * 1000;
    } else if (key == "busywriteus" && (flash || rom)) {
      if (!Number(e, 0, kMaxBusyUs, v, error)) return false;
      // Both settings get the value; MakeChip passes a flash chip only c.flash and a ROM chip only
      // c.rom.
      chip.flash.busyWriteNs = v * 1000;
      chip.rom.busyWriteNs = v * 1000;
    } else if (key == "busymisrus" && flash) {
      if (!Number(e, 0, kMaxBusyUs, v, error)) return false;
      chip.flash.busyMisrNs = v * 1000;
    } else if (key == "subaddressbytes" && ram) {
      if (!Number(e, 0, 4, v, error)) return false;
      chip.ram.subaddressBytes = static_cast<unsigned>(v);
    } else if (key == "size" && ram) {
      if (!Number(e, 1, 16u << 20, v, error)) return false;
      chip.ram.size = static_cast<size_t>(v);
    } else if (key == "fill" && ram) {
      if (!Number(e, 0, 255, v, error)) return false;
      chip.ram.fill = static_cast<uint8_t>(v);
    } else if (key == "stuck") {
      std::string why;
      if (!ParseStuckList(e.value, chip.stuck, why)) {
        error = At(e) + why;
        return false;
      }
    } else {
      error = At(e) + "key " + e.key + " does not apply to a " + m + " chip";
      return false;
    }
  }
  return true;
}

// The section's own name goes first as the Name pair, so a Name key in the body is refused rather
// than allowed to contradict it.
bool ParseFault(const IniSection& s, const std::string& name, FaultRule& fault, std::string& error) {
  KeyValues pairs;
  pairs.emplace_back("Name", name);
  for (const IniEntry& e : s.entries) {
    if (LowerCase(e.key) == "name") {
      error = At(e) + "the fault's name is the section's";
      return false;
    }
    pairs.emplace_back(e.key, e.value);
  }
  std::string why;
  if (!ParseFaultRule(pairs, fault, why)) {
    error = "line " + std::to_string(s.line) + ": [" + s.name + "]: " + why;
    return false;
  }
  return true;
}

}  // namespace

// The chip keeps FlashChipSettings' defaults; only its address and model are set.
BenchConfig DefaultBenchConfig() {
  BenchConfig c;
  ChipConfig tv;
  tv.address = 41;
  tv.model = ChipModel::kFlash;
  c.chips.push_back(tv);
  return c;
}

// Appends to stuck, so entries from earlier lists are kept. On failure, the items parsed before
// the bad one stay appended. Items are comma-separated, and each is split on every colon into
// exactly four parts: a non-empty area (lowercased), an offset up to 2^30, a mask 1..0xFFFF and a
// value of 0 or 1. For example, 'x:16:3:1' holds bits 0 and 1 of offset 16 at 1.
bool ParseStuckList(const std::string& text, std::vector<StuckSpec>& stuck, std::string& error) {
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find(',', pos);
    if (end == std::string::npos) end = text.size();
    const std::string item = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    if (item.empty()) continue;
    std::vector<std::string> parts;
    size_t p = 0;
    while (true) {
      const size_t colon = item.find(':', p);
      // Each part runs up to the next colon, so any item with other than three colons fails the
      // parts count below.
      parts.push_back(Trim(item.substr(p, colon == std::string::npos ? std::string::npos : colon - p)));
      if (colon == std::string::npos) break;
      p = colon + 1;
    }
    uint64_t offset = 0, mask = 0, value = 0;
    if (parts.size() != 4 || parts[0].empty() || !ParseUnsigned(parts[1], offset) || offset > (1u << 30) ||
        !ParseUnsigned(parts[2], mask) || mask == 0 || mask > 0xFFFF || !ParseUnsigned(parts[3], value) ||
        value > 1) {
      error = "Stuck entry '" + item + "' is not area:offset:mask:value (value 0 or 1)";
      return false;
    }
    stuck.push_back(
        StuckSpec{LowerCase(parts[0]), static_cast<size_t>(offset), static_cast<uint32_t>(mask), value != 0});
  }
  return true;
}

bool ParseBenchConfig(const std::string& text, BenchConfig& config, std::string& error) {
  std::vector<IniSection> sections;
  if (!ParseIniText(text, sections, error)) {
    return false;
  }
  BenchConfig c;
  for (const IniSection& s : sections) {
    const std::string name = LowerCase(s.name);
    // The name splits at its first blank: 'Chip 0x29' gives head 'chip' and rest '0x29', while
    // 'Bus' has no rest.
    const size_t blank = s.name.find(' ');
    const std::string head = LowerCase(s.name.substr(0, blank));
    const std::string rest = blank == std::string::npos ? "" : Trim(s.name.substr(blank + 1));
    // Bus must be the whole name, unlike chip and fault sections, which carry an argument.
    if (name == "bus") {
      if (!ParseBus(s, c.bus, error)) return false;
    } else if (head == "chip") {
      ChipConfig chip;
      if (!ParseChip(s, rest, chip, error)) return false;
      // ParseIniText compares names only as text, so '[Chip 41]' and '[Chip 0x29]' both pass. This
      // loop compares every address the new chip takes with every address taken by earlier chips.
      for (const ChipConfig& other : c.chips) {
        for (uint8_t mine : OccupiedAddresses(chip)) {
          for (uint8_t theirs : OccupiedAddresses(other)) {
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
      if (!ParseFault(s, rest, f, error)) return false;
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
