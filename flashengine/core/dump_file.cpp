/*
 * Writes the dump text file that lists a run's I2C messages. Create opens the file, denying other
 * access on Windows, and writes the six header lines. The other writers each put one or two lines
 * through WriteText, which adds CR LF and reports kDumpFileWrite when no file is open or a write
 * falls short, so Create must come first. The destructor closes the file.
 */
#include "dump_file.h"

#include <ctime>

#include "flash_error_number.h"
#include "logger.h"

#if defined(_WIN32)
#include <share.h>
#endif

namespace orvik::flash {

namespace {

constexpr const char* kSlaveAddress = "<SLAVE_ADDRESS> ";
constexpr const char* kRepeatedStart = "<SR> ";
constexpr const char* kSlaveAddressRead = "<SLAVE_ADDRESS + 1> ";

// Sections outside 0 to 2 give null, which WriteSectionHeader reports as kSectionUndefined.
const char* SectionKey(std::int32_t section) {
  switch (section) {
    case 0:
      return "PROGRAM";
    case 1:
      return "PK26";
    case 2:
      return "CHARACTER";
    default:
      return nullptr;
  }
}

std::FILE* CreateUnshared(const std::string& path) {
#if defined(_WIN32)
  // _SH_DENYRW bars other readers and writers while the file is open; other platforms use a plain
  // fopen.
  return _fsopen(path.c_str(), "wb", _SH_DENYRW);
#else
  return std::fopen(path.c_str(), "wb");
#endif
}

std::string LocalTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#if defined(_WIN32)
  // The reentrant localtime variants fill the caller's struct instead of a shared one.
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
  return text;
}

}  // namespace

std::string DumpHexBytes(const std::vector<std::uint8_t>& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * 3);
  for (std::uint8_t b : bytes) {
    // High nibble first, so 0x5A gives "5A ".
    text.push_back(kDigits[b >> 4]);
    text.push_back(kDigits[b & 0x0F]);
    text.push_back(' ');
  }
  return text;
}

DumpFile::~DumpFile() {
  Close();
}

std::string DumpFile::FileName(const std::string& hexFilePath, const std::string& typeName) {
  // Either separator counts: D:\img/tv.hex splits after the "/".
  const std::size_t slash = hexFilePath.find_last_of("\\/");
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  std::string name = hexFilePath.substr(nameStart);
  static const std::string kHex = ".hex";
  // The comparison is case-sensitive, so tv.HEX keeps its extension and becomes
  // SELAIII_N1D_256_tv.HEX.dmp.
  if (name.size() >= kHex.size() && name.compare(name.size() - kHex.size(), kHex.size(), kHex) == 0) {
    name.erase(name.size() - kHex.size());
  }
  return hexFilePath.substr(0, nameStart) + typeName + "_" + name + ".dmp";
}

std::int32_t DumpFile::Create(const std::string& hexFilePath, const std::string& typeName) {
  // An open file is closed first, so Create can be called again for a new type or HEX file.
  Close();
  path_ = FileName(hexFilePath, typeName);
  file_ = CreateUnshared(path_);
  if (file_ == nullptr) {
    Logger::Log(kLogError, "Unable to create the dumpfile %s", path_.c_str());
    return flash_error::kDumpFileCreate;
  }
  const std::string lines[] = {
      "Dumpfile created on: " + LocalTimeText(),
      "This file is specifically created for the following MCMtype and hexfile:",
      "[MCM_TYPE]",
      typeName,
      "[HEX_FILE]",
      hexFilePath,
  };
  for (const std::string& line : lines) {
    const std::int32_t result = WriteText(line);
    // Stops at the first failed line and leaves the file open.
    if (result != flash_error::kNone) return result;
  }
  return flash_error::kNone;
}

void DumpFile::Close() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

std::int32_t DumpFile::WriteText(const std::string& line) {
  if (file_ == nullptr) return flash_error::kDumpFileWrite;
  // CR LF is written explicitly, and "wb" mode keeps it from being translated.
  const std::string text = line + "\r\n";
  // A short write counts as a failure.
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) {
    Logger::Log(kLogError, "Unable to write to the dumpfile %s", path_.c_str());
    return flash_error::kDumpFileWrite;
  }
  return flash_error::kNone;
}

std::int32_t DumpFile::WriteSectionHeader(std::int32_t activity, std::int32_t section) {
  const char* verb = nullptr;
  switch (activity) {
    // Enter and leave headers ignore the section number.
    case kDumpEnterIsp:
      return WriteText("[DATA_SECTION_ENTER_ISP]");
    case kDumpLeaveIsp:
      return WriteText("[DATA_SECTION_LEAVE_ISP]");
    case kDumpErase:
      verb = "ERASE";
      break;
    case kDumpVerify:
      verb = "VERIFY";
      break;
    case kDumpWrite:
      verb = "WRITE";
      break;
    default:
      // An unknown activity gives kTaskUndefined before the section is looked at.
      return flash_error::kTaskUndefined;
  }
  const char* key = SectionKey(section);
  if (key == nullptr) return flash_error::kSectionUndefined;
  return WriteText(std::string("[DATA_SECTION_") + verb + "_" + key + "]");
}

std::int32_t DumpFile::WriteLine(const std::vector<std::uint8_t>& bytes) {
  return WriteText(kSlaveAddress + DumpHexBytes(bytes));
}

std::int32_t DumpFile::WriteReadLine(const std::vector<std::uint8_t>& written,
                                     const std::vector<std::uint8_t>& expected) {
  // Written {0x10} and expected {0xAB} give "<SLAVE_ADDRESS> 10 <SR> <SLAVE_ADDRESS + 1> AB ".
  return WriteText(kSlaveAddress + DumpHexBytes(written) + kRepeatedStart + kSlaveAddressRead +
                   DumpHexBytes(expected));
}

std::int32_t DumpFile::WriteDelay(const std::string& key, std::int32_t value) {
  // The key line comes first; the value line is skipped if the key line fails.
  std::int32_t result = WriteText("[" + key + "]");
  if (result == flash_error::kNone) result = WriteText(std::to_string(value));
  return result;
}

std::int32_t DumpFile::WriteSlaveAddress(const std::string& text) {
  std::int32_t result = WriteText("[SLAVE_ADDRESS]");
  if (result == flash_error::kNone) result = WriteText(text);
  return result;
}

std::int32_t DumpFile::WriteMisr(const std::string& key, const std::string& misrText) {
  std::int32_t result = WriteText("[" + key + "]");
  if (result == flash_error::kNone) result = WriteText(misrText);
  return result;
}

std::string DumpSlaveAddressText() {
  // 82 prints as "0x52".
  constexpr std::int32_t kSlaveAddress = 82;
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(kSlaveAddress));
  return text;
}

}  // namespace orvik::flash
