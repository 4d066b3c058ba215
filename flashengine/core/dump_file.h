#pragma once
// DumpFile: the text file that lists every I2C message a programming run of one chip
// would send, section by section.  8-bit text, every line ended by CR LF:
//
//   Dumpfile created on: %Y/%m/%d %H:%M:%S
//   This file is specifically created for the following MCMtype and hexfile:
//   [MCM_TYPE]        / type name
//   [HEX_FILE]        / the HEX file path passed in
//   [SLAVE_ADDRESS]   / 0x52
//   ... delay and MISR blocks (flash family), section blocks
//
// Message lines: "<SLAVE_ADDRESS> " and "%02X " per written byte; a write-then-read line
// continues with "<SR> ", "<SLAVE_ADDRESS + 1> " and "%02X " per expected answer byte.
//
// File name: the type name and "_" go in front of the HEX file's name part (after its
// last "\" or "/"); a name ending in ".hex" ends in ".dmp" instead, any other name gets
// ".dmp" appended, so the directory part never changes and no file of another kind is
// replaced.  D:\img\tv.hex with SELAIII_N1D_256 gives D:\img\SELAIII_N1D_256_tv.dmp.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace orvik::flash {

// Activities of a section header.
enum DumpActivity : std::int32_t {
  kDumpEnterIsp = 0,
  kDumpErase = 1,
  kDumpVerify = 2,
  kDumpWrite = 3,
  kDumpLeaveIsp = 4,
};

class DumpFile {
 public:
  DumpFile() = default;
  ~DumpFile();
  DumpFile(const DumpFile&) = delete;
  DumpFile& operator=(const DumpFile&) = delete;

  static std::string FileName(const std::string& hexFilePath, const std::string& typeName);

  // Creates the file anew (closing one left open) and writes lines 1 to 6: 0, 73 (cannot
  // be created: "Unable to create the dumpfile.") or 74.
  std::int32_t Create(const std::string& hexFilePath, const std::string& typeName);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }

  // 0, 2 (section outside 0..2 for erase, verify and write), 10 (other activity) or 74.
  std::int32_t WriteSectionHeader(std::int32_t activity, std::int32_t section);
  std::int32_t WriteLine(const std::vector<std::uint8_t>& bytes);
  std::int32_t WriteReadLine(const std::vector<std::uint8_t>& written,
                             const std::vector<std::uint8_t>& expected);
  std::int32_t WriteDelay(const std::string& key, std::int32_t value);
  std::int32_t WriteSlaveAddress(const std::string& text);
  std::int32_t WriteMisr(const std::string& key, const std::string& misrText);

  // The name of the file last created.
  const std::string& Path() const { return path_; }

 private:
  // One line and its CR LF: 0, or 74 ("Unable to write to the dumpfile.") when no file is
  // open or fewer bytes were written.
  std::int32_t WriteText(const std::string& line);

  std::FILE* file_ = nullptr;
  std::string path_;
};

// "%02X " per byte.
std::string DumpHexBytes(const std::vector<std::uint8_t>& bytes);

// The slave address line of every dump: 82 formatted with "0x%x".
std::string DumpSlaveAddressText();

}  // namespace orvik::flash
