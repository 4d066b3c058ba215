// Erasing: sector by sector (manual and per section), all sections one by one, and the
// whole large flash at once (inside the automatic cycle only).
#include <cstddef>
#include "flash_error_number.h"
#include "flash_error_number.h"
#include "flash_mcm_device.h"
#include "isp_messages.h"
#include "logger.h"
#include "progress_tracker.h"

namespace orvik::flash {

namespace {
const char* BoolText(bool b) {
  return b ? "TRUE" : "FALSE";
}
}  // namespace

// The delay is passed through DefaultDelay for the erase activity. The mode byte and sector range
// (0..0xFF, not backwards) are validated before any message is sent. Then one erase message goes
// out per sector, with a wait after each accepted one.
std::int32_t FlashMcmDevice::EraseFlashManual(std::int32_t delay, std::int32_t modeByte,
                                              std::int32_t firstSector, std::int32_t lastSector,
                                              bool progressStart) {
  Logger::Log(
      kLogDetail,
      "Start erasing the device in manual mode... (Delay: %i, ModeByte: %x, StartSector: %x, EndSector: %x)",
      delay, static_cast<unsigned>(modeByte), static_cast<unsigned>(firstSector),
      static_cast<unsigned>(lastSector));
  delay = DefaultDelay(kActivityErase, delay);
  std::int32_t result = layout_.ValidateSectorRange(modeByte, firstSector, lastSector);
  if (result == 0) {
    // Only callers that erase a single range set the totals here; multi-section callers set them
    // themselves and pass false. For example, sectors 4..7 give 4 erase steps.
    if (progressStart) ProgressTracker::Instance().Init(0, lastSector - firstSector + 1, 0);
    for (std::int32_t sector = firstSector; sector <= lastSector; ++sector) {
      result = WriteMessage(EraseSectorMessage(static_cast<std::uint8_t>(modeByte), sector));
      if (result == 0) Wait(delay);
      // Progress steps even for a failed sector, before the loop stops.
      ProgressTracker::Instance().StepErase();
      if (result != 0) break;
    }
  }
  if (result != 0) Logger::Log(kLogError, "Erasing the device in manual mode failed.");
  return result;
}

std::int32_t FlashMcmDevice::EraseSection(std::int32_t section, std::int32_t delay,
                                          const std::string& typeName, bool blankCheck, std::string& misr,
                                          bool progressStart) {
  // Blank check: a section that already matches its erased reference counts as erased and is not
  // erased again; misr holds that verify's MISR.
  if (blankCheck && VerifySection(0, typeName, misr, section, kPageStateErased) == 0) return 0;
  std::int32_t first = 0;
  std::int32_t last = 0;
  std::int32_t result = layout_.GetSectorRange(section, first, last);
  if (result != 0) return result;
  std::uint8_t modeByte = 0;
  // The mode byte is the one for this section's erase task in kSectionTaskTable.
  result = layout_.GetModeByte(kSectionTaskTable[section].erase, modeByte);
  if (result != 0) return result;
  result = EraseFlashManual(delay, modeByte, first, last, progressStart);
  if (result != 0) return result;
  // The erase alone is not the result; the section passes only if a verify against the erased
  // reference succeeds.
  return VerifySection(0, typeName, misr, section, kPageStateErased);
}

std::int32_t FlashMcmDevice::EraseFlashProgram(std::int32_t delay, const std::string& typeName,
                                               bool blankCheck, std::string& misr, bool progressStart) {
  return EraseSection(kFlashSectionProgram, delay, typeName, blankCheck, misr, progressStart);
}

std::int32_t FlashMcmDevice::EraseFlashPacket26(std::int32_t delay, const std::string& typeName,
                                                bool blankCheck, std::string& misr, bool progressStart) {
  return EraseSection(kFlashSectionPacket26, delay, typeName, blankCheck, misr, progressStart);
}

std::int32_t FlashMcmDevice::EraseFlashCharacter(std::int32_t delay, const std::string& typeName,
                                                 bool blankCheck, std::string& misr, bool progressStart) {
  return EraseSection(kFlashSectionCharacter, delay, typeName, blankCheck, misr, progressStart);
}

std::int32_t FlashMcmDevice::EraseFlashTest(std::int32_t delay, const std::string& typeName, bool blankCheck,
                                            std::string& misr, bool progressStart) {
  return EraseSection(kFlashSectionTest, delay, typeName, blankCheck, misr, progressStart);
}

// Unlike AutoExecute, every section is attempted even after one fails: Test first when included,
// then Program, Packet26 and Character. The per-section codes and MISRs are combined into results
// and misrs, and any failure gives kEraseFailed.
std::int32_t FlashMcmDevice::EraseFlash(std::int32_t delay, const std::string& typeName, bool blankCheck,
                                        bool includeTest, std::string& results, std::string& misrs) {
  const std::int32_t total = SectorCount(kFlashSectionProgram) + SectorCount(kFlashSectionCharacter) +
                             SectorCount(kFlashSectionPacket26);
  ProgressTracker::Instance().Init(0, total, 0);
  // With Test included, this second Init replaces the totals so they also count Test's sectors.
  if (includeTest) ProgressTracker::Instance().Init(0, total + SectorCount(kFlashSectionTest), 0);

  SectionResults r;
  if (includeTest) {
    r.code[kFlashSectionTest] = EraseFlashTest(delay, typeName, blankCheck, r.misr[kFlashSectionTest], false);
  }
  for (std::int32_t s : {kFlashSectionProgram, kFlashSectionPacket26, kFlashSectionCharacter}) {
    r.code[s] = EraseSection(s, delay, typeName, blankCheck, r.misr[s], false);
  }
  results = r.CombinedResults();
  misrs = r.CombinedMisrs();
  return r.AnyFailed() ? flash_error::kEraseFailed : 0;
}

// Sends one message that erases the whole large-flash sector range, then verifies Program,
// Packet26 and, with includeTest, Test against their erased references; Character is left to the
// caller. It returns the erase step's code, while the verify outcomes go into erased.code.
std::int32_t FlashMcmDevice::QuickErase(std::int32_t delay, const std::string& typeName, bool blankCheck,
                                        bool includeTest, SectionResults& erased) {
  auto& code = erased.code;
  auto& misr = erased.misr;
  // Preset to 0 so that, when Test is not included, it counts as passing in the blank check below
  // and in the combined results.
  code[kFlashSectionTest] = 0;
  Logger::Log(
      kLogDetail,
      "Start erasing the Large Flash of the device at once... (Delay: %i, BlankCheck: %s, IncludeTest: %s)",
      delay, BoolText(blankCheck), BoolText(includeTest));
  auto verifyAll = [&] {
    code[kFlashSectionProgram] =
        VerifySection(0, typeName, misr[kFlashSectionProgram], kFlashSectionProgram, kPageStateErased);
    if (includeTest) {
      code[kFlashSectionTest] =
          VerifySection(0, typeName, misr[kFlashSectionTest], kFlashSectionTest, kPageStateErased);
    }
    code[kFlashSectionPacket26] =
        VerifySection(0, typeName, misr[kFlashSectionPacket26], kFlashSectionPacket26, kPageStateErased);
  };
  if (blankCheck) {
    verifyAll();
    // The erase is skipped only when every verified section is already blank.
    if (code[kFlashSectionProgram] == 0 && code[kFlashSectionTest] == 0 && code[kFlashSectionPacket26] == 0) {
      return 0;
    }
  }

  delay = DefaultDelay(kActivityErase, delay);
  std::int32_t first = 0;
  std::int32_t last = 0;
  std::int32_t result = layout_.GetSectorRange(kFlashSectionLargeFlash, first, last);
  // An empty range is rejected before the mode byte is looked up or any message is sent.
  if (result == 0 && last < first) result = flash_error::kSectorRange;
  std::uint8_t modeByte = 0;
  if (result == 0) result = layout_.GetModeByte(kIspTaskEraseLargeFlash, modeByte);
  if (result == 0) result = layout_.ValidateModeByte(modeByte);
  if (result == 0) {
    result = WriteMessage(WholeFlashEraseMessage(modeByte, first, last));
    if (result == 0) {
      Wait(delay);
      // One message covers all the sectors, so progress is stepped once per sector to match the
      // erase-step total counted in AutoExecute; sectors 0..15 give 16 steps.
      for (std::int32_t sector = first; sector <= last; ++sector) ProgressTracker::Instance().StepErase();
    }
  }
  // Verification runs even after a failed erase, so the codes and MISRs are filled on every path
  // past the blank check.
  verifyAll();
  if (result != 0) Logger::Log(kLogError, "Erasing the Large Flash of the device failed.");
  return result;
}

}  // namespace orvik::flash
