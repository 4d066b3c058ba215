/*
 * Names, reads, writes and removes the CRC files that hold reference MISRs as INI files, with one
 * section per device type name and one key per flash section. The written-state file is named from
 * the absolute HEX path, and the erased-state file lies in the program directory. An empty CRC
 * name means there is no file. RemoveStaleCrcFile deletes a written-state file that is older than
 * its HEX file.
 */
#include "crc_file.h"

#include <windows.h>

#include "flash_error_number.h"
#include "flash_util.h"
#include "logger.h"
#include "misr_compare.h"

namespace orvik::flash {

namespace {

std::string AbsolutePath(const std::string& path) {
  char full[MAX_PATH * 4] = {};
  const DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
  // Zero means failure, and a length at or above the buffer size is the size the path would need;
  // in both cases the path is kept as given.
  if (length == 0 || length >= sizeof full) return path;
  return std::string(full, length);
}

bool FileTimes(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& data) {
  return GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) != 0;
}

int DeleteCrcFile(const std::string& path) {
  if (DeleteFileA(path.c_str())) return flash_error::kNone;
  const DWORD error = GetLastError();
  // A file that is already gone counts as deleted.
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return flash_error::kNone;
  // A CRC file that stays although its HEX file changed would give false references.
  Logger::Log(kLogError, "Unable to delete the MISR file: permission denied");
  return flash_error::kCrcFileRemove;
}

}  // namespace

int CrcFileName(const std::string& hexFileName, int32_t state, std::string& crcFileName) {
  int result = flash_error::kNone;
  if (state == kReferenceWritten) {
    // An empty HEX name gives an empty CRC name, which the read, write and remove functions treat
    // as no file.
    crcFileName = hexFileName.empty() ? std::string() : CrcFileNameOfHexPath(AbsolutePath(hexFileName));
  } else if (state == kReferenceErased) {
    crcFileName = FlashUtil::ExeDirectory() + "\\" + kErasedCrcFileName;
  } else {
    Logger::Log(kLogError, "Unable to create CRC filename for an unsupported Flash State");
    crcFileName.clear();
    result = flash_error::kFlashStateUndefined;
  }
  // Logged even when the name is empty after a failure.
  Logger::Log(kLogDetail, "Constructed the CRC filename: %s", crcFileName.c_str());
  return result;
}

int ReadCrcMisr(std::vector<uint8_t>& bytes, int32_t section, const std::string& typeName,
                const std::string& crcFileName) {
  const char* key = CrcSectionKey(section);
  if (key == nullptr) {
    Logger::Log(kLogError, "Unable to read the MISR from the CRC file for an unsupported Flash section");
  }
  if (typeName.empty()) {
    Logger::Log(kLogError, "Unable to read the MISR from the CRC file for an unsupported MCM device");
    Logger::Log(kLogError, "Unable to read the MISR from the CRC file %s", crcFileName.c_str());
    return flash_error::kDeviceTypeUndefined;
  }
  // A missing key is logged first but reported after the type-name check, so when both are missing
  // the result is kDeviceTypeUndefined.
  if (key == nullptr) {
    Logger::Log(kLogError, "Unable to read the MISR from the CRC file %s", crcFileName.c_str());
    return flash_error::kSectionUndefined;
  }
  // With no CRC file there is nothing to read: the bytes stay unchanged and the result is success.
  if (crcFileName.empty()) return flash_error::kNone;
  char value[512] = {};
  const DWORD length =
      GetPrivateProfileStringA(typeName.c_str(), key, "", value, sizeof value, crcFileName.c_str());
  // GetPrivateProfileStringA gives 0 for a missing file, section or key, and also for an empty
  // value.
  if (length == 0) return flash_error::kCrcFileRead;
  const int result = FlashUtil::HexToBytes(std::string(value, length), bytes);
  if (result != flash_error::kNone) {
    Logger::Log(kLogError, "Unable to read the MISR from the CRC file %s", crcFileName.c_str());
  }
  return result;
}

int WriteCrcMisr(const std::vector<uint8_t>& bytes, int32_t section, const std::string& typeName,
                 const std::string& crcFileName) {
  int result = flash_error::kNone;
  const char* key = CrcSectionKey(section);
  if (key == nullptr) {
    Logger::Log(kLogError, "Unable to write the MISR into the CRC file for an unsupported Flash section");
    result = flash_error::kSectionUndefined;
  }
  if (typeName.empty()) {
    Logger::Log(kLogError, "Unable to write the MISR into the CRC file for an unsupported MCM device");
    // This overrides a missing-key result, so an empty type name wins here too.
    result = flash_error::kDeviceTypeUndefined;
  }
  const std::string value = SpacedHex(bytes);
  if (result != flash_error::kNone) {
    Logger::Log(kLogError, "Unable to write the MISR to the CRC-file.");
  } else if (!crcFileName.empty()) {
    if (!WritePrivateProfileStringA(typeName.c_str(), key, value.c_str(), crcFileName.c_str())) {
      if (GetLastError() == ERROR_ACCESS_DENIED) {
        Logger::Log(kLogError, "Access is denied for the CRC file: %s", crcFileName.c_str());
        result = flash_error::kCrcFileAccessDenied;
      } else {
        Logger::Log(kLogError, "Error when writing the MISR into the CRC file: %s", crcFileName.c_str());
        result = flash_error::kCrcFileWrite;
      }
    }
  }
  // Null section, key and value make WritePrivateProfileStringA flush its cached copy of the file
  // to disk; this is done even after a refused or failed write.
  if (!crcFileName.empty()) WritePrivateProfileStringA(nullptr, nullptr, nullptr, crcFileName.c_str());
  return result;
}

int RemoveStaleCrcFile(const std::string& hexFileName, bool always) {
  std::string crcName;
  CrcFileName(hexFileName, kReferenceWritten, crcName);
  if (crcName.empty()) return flash_error::kNone;  // no CRC file belongs to this name
  // With always set, the file is deleted whatever its times are.
  if (always) return DeleteCrcFile(crcName);
  WIN32_FILE_ATTRIBUTE_DATA crc;
  WIN32_FILE_ATTRIBUTE_DATA hex;
  // If either file's attributes cannot be read, for example because no CRC file exists yet,
  // nothing is removed.
  if (!FileTimes(crcName, crc) || !FileTimes(AbsolutePath(hexFileName), hex)) return flash_error::kNone;
  // The CRC file counts as stale when it was last written before the HEX file was last written or
  // created, so a newly created HEX file with an older write time also removes it.
  if (CompareFileTime(&crc.ftLastWriteTime, &hex.ftLastWriteTime) < 0 ||
      CompareFileTime(&crc.ftLastWriteTime, &hex.ftCreationTime) < 0) {
    return DeleteCrcFile(crcName);
  }
  return flash_error::kNone;
}

}  // namespace orvik::flash
