#pragma once
// CRegisterFile: reads a device's register-description file (".rgt"): the registers,
// composite registers, help texts, value names, ranges and version; enters every simple
// register's address into the address maps and forms the memory blocks from them; then
// binds the registers to their blocks.  Lives only while the device is built.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "address_map_set.h"

namespace orvik::regaccess {

class DeviceRegisters;
class CSimpleRegister;

class CRegisterFile {
 public:
  // Lines are taken at most this many characters at a time; a longer line is read as several.
  static constexpr size_t kMaxLineChunk = 4094;

  explicit CRegisterFile(DeviceRegisters& device);

  // Reads the file (a missing or unreadable file gives no registers), then forms the
  // memory blocks.  Returns the highest register id.
  uint16_t Parse(const std::string& path);
  // The same from the file's contents (8-bit text; CR LF line ends read as LF).
  uint16_t ParseText(std::string_view contents);
  // One entry of a [Register] section (with its line end); creates one register.
  int ParseRegisterLine(const std::string& entry);
  // Binds the registers to the blocks and gives the device its id table (none when some
  // simple register found no block).  Returns whether the device has an id table.
  bool BuildIdTable();
  const std::optional<std::string>& GetVersion() const { return version_; }
  uint16_t HighestId() const { return highestId_; }

  // The section a header line opens (kNone for a header naming none of the five).
  enum class Section { kNone, kHelp, kValues, kRegister, kRanges, kDeviceInfo };
  static Section SectionOfHeader(std::string_view line);

 private:
  void ParseLine(const std::string& line);
  void ParseSimpleRegister(uint16_t id, const std::string& name, std::string& fields);
  void ParseCompositeRegister(uint16_t id, const std::string& name, std::string& fields);
  void ParseHelpLine(const std::string& entry);
  void ParseValuesLine(const std::string& entry);
  void ParseRangesLine(const std::string& entry);
  void ParseDeviceInfoLine(const std::string& entry);
  void MarkCell(CSimpleRegister& reg, int accessMode, bool isArray, int elementSize, uint32_t offset,
                int32_t bitField);
  void BuildBlocks();
  void CloseRun(int modeIndex, uint32_t last);
  void AddBlock(int accessMode, int kind, uint32_t start, int protocol, uint32_t length, int elementSize);

  DeviceRegisters& device_;
  CAddressMapSet maps_;
  Section section_ = Section::kNone;
  // Block forming: per access mode (RO, WO, RW) an open flag and the run's start.
  bool runOpen_[3] = {false, false, false};
  uint32_t runStart_[3] = {0, 0, 0};
  int runProtocol_ = 0;
  int runKind_ = 1;
  uint32_t previous_ = 0;
  uint16_t nextBlock_ = 0;
  uint16_t highestId_ = 0;
  std::optional<std::string> version_;
};

}  // namespace orvik::regaccess
