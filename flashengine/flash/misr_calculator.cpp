/*
 * Gives a flash device its reference MISRs by loading Misr.dll from the program's directory for
 * the object's lifetime and calling its CalcMisr function. Calculate checks the section and state,
 * takes the erased or data pages of the download data, packs them into a MisrPageArray and turns
 * the calculator's hex text into kMisrByteCount bytes. GetReferenceMisr first tries the HEX file's
 * CRC file; only when that file gives no full reference does it calculate the reference and then
 * store it.
 */
#include "misr_calculator.h"

#include "flash_error_number.h"
#include "flash_section.h"
#include "flash_util.h"
#include "logger.h"
#include "misr_compare.h"
#include "misr_page_array.h"
#include "misr_text.h"

namespace orvik::flash {

MisrCalculator::MisrCalculator() {
  Load();
}

MisrCalculator::~MisrCalculator() {
  Unload();
}

bool MisrCalculator::Load() {
  // Unloading first lets Load run again without keeping the earlier module.
  Unload();
  const std::string path = FlashUtil::ExeDirectory() + "\\Misr.dll";
  module_ = LoadLibraryA(path.c_str());
  if (module_ != nullptr) {
    calcMisr_ =
        reinterpret_cast<CalcMisrFunction>(reinterpret_cast<void*>(GetProcAddress(module_, "CalcMisr")));
    // A module without CalcMisr is released, since IsLoaded tests only the function pointer.
    if (calcMisr_ == nullptr) {
      FreeLibrary(module_);
      module_ = nullptr;
    }
  }
  if (IsLoaded()) {
    Logger::Log(kLogDetail, "MISR.DLL is loaded.");
  } else {
    Logger::Log(kLogError, "Unable to load %s", path.c_str());
  }
  return IsLoaded();
}

void MisrCalculator::Unload() {
  if (module_ != nullptr) FreeLibrary(module_);
  module_ = nullptr;
  calcMisr_ = nullptr;
}

int MisrCalculator::Calculate(const FlashDownloadData& data, int32_t firstLine, int32_t lastLine,
                              int32_t section, int32_t state, std::vector<uint8_t>& out) {
  Logger::Log(kLogDetail, "Calculating MISR...");
  if (!IsPageSection(section)) {
    Logger::Log(kLogError, "Unable to calculate MISR for an unsupported Flash section");
    return flash_error::kSectionUndefined;
  }
  if (state != kReferenceWritten && state != kReferenceErased) {
    Logger::Log(kLogError, "Unable to calculate the MISR for an unsupported Flash State");
    Logger::Log(kLogError, "The MISR cannot be calculated due to previous errors.");
    return flash_error::kFlashStateUndefined;
  }
  if (state == kReferenceWritten && !data.IsParsed()) {
    // Without parsed data there are no data pages: a reference of nothing is no reference.
    Logger::Log(kLogError, "Unable to calculate the MISR of the written flash: the hexfile is not parsed");
    return flash_error::kMisrNotCalculated;
  }
  const PageList* pages = data.Pages(state == kReferenceErased ? kPageListErased : kPageListData, section);
  // The library is checked after the argument checks, so a bad section or state is reported even
  // when the calculator is missing.
  if (!IsLoaded()) {
    Logger::Log(kLogError, "Unable to calculate MISR when MISR.DLL is not loaded correctly");
    return flash_error::kMisrLibraryNotLoaded;
  }
  MisrPageArray array(*pages);
  if (!array.Valid()) return flash_error::kInternalError;
  char text[256] = {};
  const INT32 ok = calcMisr_(kCalcMisrRowWidth, kCalcMisrRowIndexBits, firstLine, lastLine, kCalcMisrWidth,
                             lastLine, section, array.Address(), text);
  if (ok == 0) {
    Logger::Log(kLogError, "Error calculating the MISR");
    return flash_error::kMisrNotCalculated;
  }
  // The last byte is forced to a terminator so the hex parse stops inside the buffer even if the
  // calculator filled all 256 bytes.
  text[sizeof text - 1] = '\0';
  std::vector<uint8_t> bytes;
  int result = FlashUtil::HexToBytes(text, bytes);
  // A parse error is returned as it is; only a well-formed text of the wrong length becomes
  // kMisrNotCalculated.
  if (result == flash_error::kNone && bytes.size() != kMisrByteCount) {
    Logger::Log(kLogError, "Error calculating the MISR");
    result = flash_error::kMisrNotCalculated;
  }
  // The bytes are appended to out, not assigned; GetReferenceMisr clears out before calling.
  if (result == flash_error::kNone) out.insert(out.end(), bytes.begin(), bytes.end());
  return result;
}

int MisrCalculator::GetReferenceMisr(const std::string& hexFileName, const FlashDownloadData& data,
                                     int32_t firstLine, int32_t lastLine, int32_t section, int32_t state,
                                     const std::string& typeName, std::vector<uint8_t>& out) {
  out.clear();
  std::string crcName;
  if (CrcFileName(hexFileName, state, crcName) == flash_error::kNone) {
    const int read = ReadCrcMisr(out, section, typeName, crcName);
    // The CRC file counts only when it yields a full reference; a shorter read is cleared below
    // and the reference is calculated instead.
    if (out.size() == kMisrByteCount) {
      Logger::Log(kLogDetail, "The MISR is read from the file %s: %s", crcName.c_str(),
                  SpacedHex(out).c_str());
      return read;
    }
  }
  out.clear();
  const int calculated = Calculate(data, firstLine, lastLine, section, state, out);
  if (calculated != flash_error::kNone) return calculated;
  Logger::Log(kLogDetail, "The MISR is calculated: %s", SpacedHex(out).c_str());
  // A calculated reference that cannot be stored returns the writing error, although out holds the
  // bytes.
  return WriteCrcMisr(out, section, typeName, crcName);
}

int MisrCalculator::RemoveStaleCrcFile(const std::string& hexFileName, bool always) {
  return orvik::flash::RemoveStaleCrcFile(hexFileName, always);
}

}  // namespace orvik::flash
