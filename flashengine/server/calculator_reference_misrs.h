#pragma once
// The reference MISRs that the context gives each flash device object: the engine core's
// MisrCalculator (which loads "Misr.dll" from the host program's directory when built)
// behind the device's ReferenceMisrs seam.

#include "misr_calculator.h"
#include "reference_misrs.h"

namespace orvik::flash {

class CalculatorReferenceMisrs final : public ReferenceMisrs {
 public:
  std::int32_t GetReferenceMisr(const std::string& hexFileName, const FlashDownloadData& data,
                                std::int32_t firstLine, std::int32_t lastLine, std::int32_t section,
                                std::int32_t state, const std::string& typeName, ByteSeq& out) override {
    return calculator_.GetReferenceMisr(hexFileName, data, firstLine, lastLine, section, state, typeName,
                                        out);
  }
  std::int32_t Calculate(const FlashDownloadData& data, std::int32_t firstLine, std::int32_t lastLine,
                         std::int32_t section, std::int32_t state, ByteSeq& out) override {
    return calculator_.Calculate(data, firstLine, lastLine, section, state, out);
  }
  std::int32_t RemoveStaleCrcFile(const std::string& hexFileName, bool removeAlways) override {
    return calculator_.RemoveStaleCrcFile(hexFileName, removeAlways);
  }

 private:
  MisrCalculator calculator_;
};

}  // namespace orvik::flash
