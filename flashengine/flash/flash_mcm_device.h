/*
 * Declares the flash-family McmDevice, whose public overrides are thin entries over private
 * section steps. A section step takes its task's mode byte and its line or sector range from
 * layout_, talks to the chip through the bus steps, and checks the chip's signature against a
 * reference from misr_. Every call shares the hex file name, the parsed download data and the two
 * variants. The variants must be set before any layout query succeeds, and the HEX file must be
 * parsed before any written-state verification.
 */
#pragma once
// FlashMcmDevice: the flash device family's ISP operations on one chip "SELA".
//
// Every bus message goes through the host's DeviceBus; every wait through the host's
// DelayMs; reference MISRs come from the ReferenceMisrs the device was built with.
// Layout tables, mode bytes and default delays are FlashLayout's; the HEX data and the
// ready-made page messages are FlashDownloadData's.

#include <cstdint>
#include <memory>
#include <string>

#include "device_host.h"
#include "flash_layout.h"
#include "mcm_device.h"
#include "reference_misrs.h"
#include "section_results.h"

namespace orvik::flash {

// A forward declaration is enough because data_ is a unique_ptr and the destructor is defined in
// the .cpp, where the type is complete.
class FlashDownloadData;

class FlashMcmDevice : public McmDevice {
 public:
  // `host` outlives the device, which owns `references` (in the engine the MisrCalculator,
  // built just before the device, which loads "Misr.dll") and starts with an empty
  // download data.
  FlashMcmDevice(DeviceHost& host, std::unique_ptr<ReferenceMisrs> references);
  // Defaulted out of line so that unique_ptr<FlashDownloadData> is destroyed where
  // FlashDownloadData is a complete type.
  ~FlashMcmDevice() override;

  // Copying is deleted because the device holds a reference to the host and sole ownership of the
  // download data and the references.
  FlashMcmDevice(const FlashMcmDevice&) = delete;
  FlashMcmDevice& operator=(const FlashMcmDevice&) = delete;

  std::int32_t AutoExecute(const std::string& typeName, std::int32_t writeDelay, bool enterIsp,
                           bool quickErase, bool includeTest, bool blankCheck, std::string& erasedResults,
                           std::string& writtenResults, std::string& erasedMisrs,
                           std::string& writtenMisrs) override;
  std::int32_t CreateDumpFile(const std::string& hexFileName, const std::string& typeName) override;
  std::int32_t EnterISP(std::int32_t delay) override;
  std::int32_t EraseFlashCharacter(std::int32_t delay, const std::string& typeName, bool blankCheck,
                                   std::string& misr, bool progressStart) override;
  std::int32_t EraseFlash(std::int32_t delay, const std::string& typeName, bool blankCheck, bool includeTest,
                          std::string& results, std::string& misrs) override;
  std::int32_t EraseFlashManual(std::int32_t delay, std::int32_t modeByte, std::int32_t firstSector,
                                std::int32_t lastSector, bool progressStart) override;
  std::int32_t EraseFlashPacket26(std::int32_t delay, const std::string& typeName, bool blankCheck,
                                  std::string& misr, bool progressStart) override;
  std::int32_t EraseFlashProgram(std::int32_t delay, const std::string& typeName, bool blankCheck,
                                 std::string& misr, bool progressStart) override;
  std::int32_t EraseFlashTest(std::int32_t delay, const std::string& typeName, bool blankCheck,
                              std::string& misr, bool progressStart) override;
  std::int32_t LeaveISP() override;
  std::int32_t VerifyErasedFlashCharacter(std::int32_t delay, const std::string& typeName,
                                          std::string& misr) override;
  std::int32_t VerifyErasedFlash(std::int32_t delay, const std::string& typeName, bool includeTest,
                                 std::string& results, std::string& misrs) override;
  // The mode byte and line range are checked through FlashLayout::ValidateAddressRange before any
  // bus traffic, so a bad mode byte (69) or range (65) never reaches the chip.
  std::int32_t VerifyErasedFlashManual(std::int32_t delay, std::int32_t modeByte, std::int32_t firstLine,
                                       std::int32_t lastLine, std::string& misr) override;
  std::int32_t VerifyErasedFlashPacket26(std::int32_t delay, const std::string& typeName,
                                         std::string& misr) override;
  std::int32_t VerifyErasedFlashProgram(std::int32_t delay, const std::string& typeName,
                                        std::string& misr) override;
  std::int32_t VerifyErasedFlashTest(std::int32_t delay, const std::string& typeName,
                                     std::string& misr) override;
  // Like every written-state verify override, this one ignores progressStart: the parameter is
  // unnamed in the definition.
  std::int32_t VerifyWrittenFlashCharacter(std::int32_t delay, const std::string& typeName, std::string& misr,
                                           bool progressStart) override;
  std::int32_t VerifyWrittenFlash(std::int32_t delay, const std::string& typeName, bool includeTest,
                                  std::string& results, std::string& misrs, bool progressStart) override;
  std::int32_t VerifyWrittenFlashManual(std::int32_t delay, std::int32_t modeByte, std::int32_t firstLine,
                                        std::int32_t lastLine, std::string& misr) override;
  std::int32_t VerifyWrittenFlashPacket26(std::int32_t delay, const std::string& typeName, std::string& misr,
                                          bool progressStart) override;
  std::int32_t VerifyWrittenFlashProgram(std::int32_t delay, const std::string& typeName, std::string& misr,
                                         bool progressStart) override;
  std::int32_t VerifyWrittenFlashTest(std::int32_t delay, const std::string& typeName, std::string& misr,
                                      bool progressStart) override;
  std::int32_t WriteFlashCharacter(std::int32_t delay, const std::string& typeName, std::string& misr,
                                   bool progressStart) override;
  std::int32_t WriteFlash(std::int32_t delay, const std::string& typeName, bool includeTest,
                          std::string& results, std::string& misrs) override;
  std::int32_t WriteFlashPacket26(std::int32_t delay, const std::string& typeName, std::string& misr,
                                  bool progressStart) override;
  std::int32_t WriteFlashProgram(std::int32_t delay, const std::string& typeName, std::string& misr,
                                 bool progressStart) override;
  std::int32_t WriteFlashTest(std::int32_t delay, const std::string& typeName, std::string& misr,
                              bool progressStart) override;
  std::int32_t GetDelayDefault(std::int32_t activity, std::int16_t& delay, std::int16_t& powerOfTen) override;
  void SetDelayVariant(std::int32_t variant) override;
  void SetMemoryVariant(std::int32_t variant) override;
  std::string GetHexFileName() const override;
  std::int32_t GetModeByte(std::int32_t task, std::uint8_t& modeByte) override;
  std::int32_t ParseHexFile() override;
  std::int32_t RemoveCrcFile(bool removeAlways) override;
  std::int32_t GetSectorRange(std::int32_t section, std::int32_t& firstSector,
                              std::int32_t& lastSector) override;
  void SetHexFileName(const std::string& name) override;

  // The layout queries of the selected variants (sectors, lines, mode bytes, checks).
  const FlashLayout& Layout() const { return layout_; }
  // data_ is created by the constructor and never reset, so this reference is valid for as long as
  // the device lives.
  const FlashDownloadData& DownloadData() const { return *data_; }

 private:
  // Page state of a reference: the flash state that it stands for.
  static constexpr std::int32_t kPageStateWritten = 0;
  // Passed as the state to the reference store; only the written state requires parsed HEX data.
  static constexpr std::int32_t kPageStateErased = 1;

  // Bus steps.
  std::int32_t WriteMessage(const ByteSeq& message);
  // Fills misr with the chip's signature of lines firstLine..lastLine under modeByte; callers
  // format whatever it left there even when it fails.
  std::int32_t ReadChipMisr(std::int32_t delay, ByteSeq& misr, std::uint8_t modeByte, std::int32_t firstLine,
                            std::int32_t lastLine);
  std::int32_t DefaultDelay(std::int32_t activity, std::int32_t delay);
  void Wait(std::int32_t ms);

  // Section steps.
  std::int32_t EraseSection(std::int32_t section, std::int32_t delay, const std::string& typeName,
                            bool blankCheck, std::string& misr, bool progressStart);
  // section indexes kSectionTaskTable without a check, so it must be a FlashSection from 0 to 3;
  // state is one of the two page states.
  std::int32_t VerifySection(std::int32_t delay, const std::string& typeName, std::string& misr,
                             std::int32_t section, std::int32_t state);
  // modeByte and the line range arrive raw from the caller and are validated inside before use.
  std::int32_t VerifyManual(std::int32_t delay, std::int32_t modeByte, std::int32_t firstLine,
                            std::int32_t lastLine, std::string& misr, std::int32_t state);
  std::int32_t WriteSection(std::int32_t delay, std::int32_t section);
  std::int32_t WriteAndVerifySection(std::int32_t section, std::int32_t delay, const std::string& typeName,
                                     std::string& misr, bool progressStart);
  std::int32_t QuickErase(std::int32_t delay, const std::string& typeName, bool blankCheck, bool includeTest,
                          SectionResults& erased);
  std::int32_t SectorCount(std::int32_t section);
  std::int32_t MessageCount(std::int32_t section) const;

  // A reference, not owned; the host must outlive the device.
  DeviceHost& host_;
  // Unsupported (both variants 0) until SetMemoryVariant and SetDelayVariant are called; until
  // then range and mode-byte queries fail with 67.
  FlashLayout layout_;
  // Empty until SetHexFileName; it serves as the parse path and as the key for reference MISRs and
  // CRC files.
  std::string hexFileName_;
  std::unique_ptr<FlashDownloadData> data_;
  // Dereferenced without a check by verification, the dump and CRC removal, so it must not be
  // null.
  std::unique_ptr<ReferenceMisrs> misr_;
};

}  // namespace orvik::flash
