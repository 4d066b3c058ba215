// MISR verification: the chip's signature of a line range against the reference of the
// erased or the written state, per section, for all sections, and for a manual range.
#include <cstddef>
#include "flash_error_number.h"
#include "flash_download_data.h"
#include "flash_error_number.h"
#include "flash_mcm_device.h"
#include "logger.h"
#include "misr_compare.h"

namespace orvik::flash {

// Steps: clear misr, require parsed data for the written state, take the mode byte of the
// section's verify task, take the line range, read the chip's MISR, fetch the reference and
// compare. The first failure ends the run.
std::int32_t FlashMcmDevice::VerifySection(std::int32_t delay, const std::string& typeName, std::string& misr,
                                           std::int32_t section, std::int32_t state) {
  misr.clear();
  // Erased-state verification goes ahead without parsed HEX data.
  if (state == kPageStateWritten && !data_->IsParsed()) return flash_error::kVerifyNotPossible;
  std::uint8_t modeByte = 0;
  // For Program the verify task is 12, whose mode byte is 0xC0; GetModeByte's failure (10, 67 or
  // 77) is returned as it stands.
  std::int32_t result = layout_.GetModeByte(kSectionTaskTable[section].verify, modeByte);
  if (result != 0) return result;
  std::uint16_t first = 0;
  std::uint16_t last = 0;
  result = layout_.GetAddressRange(section, first, last);
  if (result != 0) return result;
  Logger::Log(kLogDetail, "Verifying Flash section %i (ModeByte: %x, StartAddress: %x, EndAddress: %x)",
              section, static_cast<unsigned>(modeByte), static_cast<unsigned>(first),
              static_cast<unsigned>(last));

  ByteSeq chip;
  result = ReadChipMisr(delay, chip, modeByte, first, last);
  // misr is filled before the read's result is checked, so the caller sees whatever the chip
  // returned even on failure.
  misr = SpacedHex(chip);
  if (result != 0) return result;
  ByteSeq reference;
  // The reference is keyed by the stored hex file name, the line range, the section, the state and
  // the type name.
  result = misr_->GetReferenceMisr(hexFileName_, *data_, first, last, section, state, typeName, reference);
  if (result != 0) return result;
  return CompareMisrs(chip, reference);
}

// Unlike VerifySection, this reads the chip and calculates the reference even when the other step
// fails. It then reports the first error in the order read, calculate, compare, and sets misr
// last.
std::int32_t FlashMcmDevice::VerifyManual(std::int32_t delay, std::int32_t modeByte, std::int32_t firstLine,
                                          std::int32_t lastLine, std::string& misr, std::int32_t state) {
  misr.clear();
  std::int32_t result = layout_.ValidateAddressRange(modeByte, firstLine, lastLine);
  if (result != 0) return result;
  // The range is validated before the parsed-data check, so a bad range reports 65 or 69 even when
  // no HEX file is parsed.
  if (state == kPageStateWritten && !data_->IsParsed()) return flash_error::kVerifyNotPossible;

  ByteSeq chip;
  const std::int32_t read =
      ReadChipMisr(delay, chip, static_cast<std::uint8_t>(modeByte), firstLine, lastLine);
  ByteSeq reference;
  const std::int32_t calculated = misr_->Calculate(
      *data_, firstLine, lastLine, layout_.ExtractSection(modeByte, firstLine, lastLine), state, reference);
  if (read != 0) {
    result = read;
  } else if (calculated != 0) {
    result = calculated;
  } else {
    result = CompareMisrs(chip, reference);
  }
  misr = SpacedHex(chip);
  return result;
}

std::int32_t FlashMcmDevice::VerifyErasedFlashManual(std::int32_t delay, std::int32_t modeByte,
                                                     std::int32_t firstLine, std::int32_t lastLine,
                                                     std::string& misr) {
  return VerifyManual(delay, modeByte, firstLine, lastLine, misr, kPageStateErased);
}

std::int32_t FlashMcmDevice::VerifyWrittenFlashManual(std::int32_t delay, std::int32_t modeByte,
                                                      std::int32_t firstLine, std::int32_t lastLine,
                                                      std::string& misr) {
  return VerifyManual(delay, modeByte, firstLine, lastLine, misr, kPageStateWritten);
}

std::int32_t FlashMcmDevice::VerifyErasedFlashProgram(std::int32_t delay, const std::string& typeName,
                                                      std::string& misr) {
  return VerifySection(delay, typeName, misr, kFlashSectionProgram, kPageStateErased);
}
std::int32_t FlashMcmDevice::VerifyErasedFlashPacket26(std::int32_t delay, const std::string& typeName,
                                                       std::string& misr) {
  return VerifySection(delay, typeName, misr, kFlashSectionPacket26, kPageStateErased);
}
std::int32_t FlashMcmDevice::VerifyErasedFlashCharacter(std::int32_t delay, const std::string& typeName,
                                                        std::string& misr) {
  return VerifySection(delay, typeName, misr, kFlashSectionCharacter, kPageStateErased);
}
std::int32_t FlashMcmDevice::VerifyErasedFlashTest(std::int32_t delay, const std::string& typeName,
                                                   std::string& misr) {
  return VerifySection(delay, typeName, misr, kFlashSectionTest, kPageStateErased);
}

std::int32_t FlashMcmDevice::VerifyWrittenFlashProgram(std::int32_t delay, const std::string& typeName,
                                                       std::string& misr, bool) {
  return VerifySection(delay, typeName, misr, kFlashSectionProgram, kPageStateWritten);
}
std::int32_t FlashMcmDevice::VerifyWrittenFlashPacket26(std::int32_t delay, const std::string& typeName,
                                                        std::string& misr, bool) {
  return VerifySection(delay, typeName, misr, kFlashSectionPacket26, kPageStateWritten);
}
std::int32_t FlashMcmDevice::VerifyWrittenFlashCharacter(std::int32_t delay, const std::string& typeName,
                                                         std::string& misr, bool) {
  return VerifySection(delay, typeName, misr, kFlashSectionCharacter, kPageStateWritten);
}
std::int32_t FlashMcmDevice::VerifyWrittenFlashTest(std::int32_t delay, const std::string& typeName,
                                                    std::string& misr, bool) {
  return VerifySection(delay, typeName, misr, kFlashSectionTest, kPageStateWritten);
}

namespace {
// Program, Test (only when included; else 76), Packet26, Character.
template <typename Verify>
std::int32_t VerifyAll(bool includeTest, std::string& results, std::string& misrs, std::int32_t failure,
                       Verify verify) {
  SectionResults r;
  for (std::int32_t s :
       {kFlashSectionProgram, kFlashSectionTest, kFlashSectionPacket26, kFlashSectionCharacter}) {
    // A skipped Test keeps its code from SectionResults.
    if (s == kFlashSectionTest && !includeTest) continue;
    // Every included section is verified even after an earlier one fails, so results and misrs
    // hold an entry for each of them.
    r.code[s] = verify(s, r.misr[s]);
  }
  results = r.CombinedResults();
  misrs = r.CombinedMisrs();
  // Any failed section turns into the single failure code; the codes of the individual sections
  // are available only in results.
  return r.AnyFailed() ? failure : 0;
}
}  // namespace

std::int32_t FlashMcmDevice::VerifyErasedFlash(std::int32_t delay, const std::string& typeName,
                                               bool includeTest, std::string& results, std::string& misrs) {
  // On a failure the code is kVerifyErasedFailed; the steps of each section are those of
  // VerifySection in the erased state.
  return VerifyAll(includeTest, results, misrs, flash_error::kVerifyErasedFailed,
                   [&](std::int32_t s, std::string& misr) {
                     return VerifySection(delay, typeName, misr, s, kPageStateErased);
                   });
}

std::int32_t FlashMcmDevice::VerifyWrittenFlash(std::int32_t delay, const std::string& typeName,
                                                bool includeTest, std::string& results, std::string& misrs,
                                                bool) {
  // Same as the erased case but in the written state, so every section needs parsed data, and any
  // failure gives kVerifyWrittenFailed.
  return VerifyAll(includeTest, results, misrs, flash_error::kVerifyWrittenFailed,
                   [&](std::int32_t s, std::string& misr) {
                     return VerifySection(delay, typeName, misr, s, kPageStateWritten);
                   });
}

}  // namespace orvik::flash
