#pragma once
// The reference MISRs of a flash-family device object (Windows): binds `CalcMisr` of
// "Misr.dll" from the host program's directory when built, computes a section's reference
// from the download data's pages, and keeps references in CRC files so that a HEX file's
// references are computed once.  The reference MISRs of every device object the context
// builds (ReferenceMisrs).
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "crc_file.h"
#include "flash_download_data.h"
#include "misr_page_record.h"
#include "reference_misrs.h"

namespace orvik::flash {

class MisrCalculator final : public ReferenceMisrs {
 public:
  // Loads the calculator (Load).
  MisrCalculator();
  ~MisrCalculator() override;
  MisrCalculator(const MisrCalculator&) = delete;
  MisrCalculator& operator=(const MisrCalculator&) = delete;

  // Loads "Misr.dll" from the host directory and binds "CalcMisr"; true when both worked.
  bool Load();
  void Unload();
  bool IsLoaded() const { return calcMisr_ != nullptr; }

  // The reference of a line range from the pages of a state (1 erased, 0 written): 0, 1
  // (calculator not loaded), 2 (no section), 3 (other state), 5 (calculator failed, or a
  // written reference without parsed data), 6 (page array not created).
  int Calculate(const FlashDownloadData& data, int32_t firstLine, int32_t lastLine, int32_t section,
                int32_t state, std::vector<uint8_t>& out) override;

  // The reference read from the CRC file when it holds 16 bytes for the type and section;
  // else calculated and written back.  0 or the first error met (a reference that cannot be
  // stored fails with the writing error).
  int GetReferenceMisr(const std::string& hexFileName, const FlashDownloadData& data, int32_t firstLine,
                       int32_t lastLine, int32_t section, int32_t state, const std::string& typeName,
                       std::vector<uint8_t>& out) override;

  // Deletes the HEX file's CRC file when stale (or always): 0 or 72.
  int RemoveStaleCrcFile(const std::string& hexFileName, bool always) override;

 private:
  HMODULE module_ = nullptr;
  CalcMisrFunction calcMisr_ = nullptr;
};

}  // namespace orvik::flash
