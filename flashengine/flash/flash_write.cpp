// Writing: the ready-made page messages of a section, each followed by the write delay,
// then the written-state MISR check of the section.
#include <cstddef>
#include "flash_error_number.h"
#include "flash_download_data.h"
#include "flash_mcm_device.h"
#include "logger.h"
#include "progress_tracker.h"

namespace orvik::flash {

// The number of ready-made quick-send page messages of the section, as the download data counts
// them; it is used to size the progress tracker before writing.
std::int32_t FlashMcmDevice::MessageCount(std::int32_t section) const {
  return data_->PageCount(kPageListQuickSend, section);
}

std::int32_t FlashMcmDevice::WriteSection(std::int32_t delay, std::int32_t section) {
  // A delay of 0 takes the layout's default for the write activity; any other value is used as
  // given.
  delay = DefaultDelay(kActivityWrite, delay);
  if (!data_->IsParsed()) {
    Logger::Log(kLogError, "The hexfile is not parsed correctly");
    Logger::Log(kLogError, "Write errors occured");
    return flash_error::kNoParsedData;
  }
  const MessageList* messages = data_->QuickSendMessages(section);
  // A section without a message list counts as written: nothing is sent and 0 is returned.
  if (messages == nullptr) return 0;
  for (const ByteSeq& message : *messages) {
    const std::int32_t result = WriteMessage(message);
    // The delay follows only a message the bus accepted. Every message gets its progress step, the
    // failing one too, before writing stops at the first bus error and returns its code.
    if (result == 0) Wait(delay);
    ProgressTracker::Instance().StepWrite();
    if (result != 0) {
      Logger::Log(kLogError, "Write errors occured");
      return result;
    }
  }
  return 0;
}

std::int32_t FlashMcmDevice::WriteAndVerifySection(std::int32_t section, std::int32_t delay,
                                                   const std::string& typeName, std::string& misr,
                                                   bool progressStart) {
  // With progressStart false, the tracker is left as the caller set it up, so several sections can
  // share one count.
  if (progressStart) ProgressTracker::Instance().Init(MessageCount(section), 0, 0);
  const std::int32_t result = WriteSection(delay, section);
  // Only a section written without error is verified, against the chip's MISR in the written
  // state; a write error is returned unverified.
  if (result != 0) return result;
  return VerifySection(0, typeName, misr, section, kPageStateWritten);
}

std::int32_t FlashMcmDevice::WriteFlashProgram(std::int32_t delay, const std::string& typeName,
                                               std::string& misr, bool progressStart) {
  return WriteAndVerifySection(kFlashSectionProgram, delay, typeName, misr, progressStart);
}
std::int32_t FlashMcmDevice::WriteFlashPacket26(std::int32_t delay, const std::string& typeName,
                                                std::string& misr, bool progressStart) {
  return WriteAndVerifySection(kFlashSectionPacket26, delay, typeName, misr, progressStart);
}
std::int32_t FlashMcmDevice::WriteFlashCharacter(std::int32_t delay, const std::string& typeName,
                                                 std::string& misr, bool progressStart) {
  return WriteAndVerifySection(kFlashSectionCharacter, delay, typeName, misr, progressStart);
}
std::int32_t FlashMcmDevice::WriteFlashTest(std::int32_t delay, const std::string& typeName,
                                            std::string& misr, bool progressStart) {
  return WriteAndVerifySection(kFlashSectionTest, delay, typeName, misr, progressStart);
}

std::int32_t FlashMcmDevice::WriteFlash(std::int32_t delay, const std::string& typeName, bool includeTest,
                                        std::string& results, std::string& misrs) {
  const std::int32_t total = MessageCount(kFlashSectionCharacter) + MessageCount(kFlashSectionPacket26) +
                             MessageCount(kFlashSectionProgram);
  ProgressTracker::Instance().Init(total, 0, 0);
  // Init is called again with the Test messages added when Test is written, so the tracker's total
  // covers every section sent below.
  if (includeTest) ProgressTracker::Instance().Init(total + MessageCount(kFlashSectionTest), 0, 0);

  // The codes start as kNotExecuted, so a skipped Test keeps that code, which FirstFailure does
  // not count as a failure.
  SectionResults r;
  for (std::int32_t s :
       {kFlashSectionTest, kFlashSectionProgram, kFlashSectionPacket26, kFlashSectionCharacter}) {
    if (s == kFlashSectionTest && !includeTest) continue;
    WriteSection(delay, s);  // the section's result is that of its verification
    r.code[s] = VerifySection(0, typeName, r.misr[s], s, kPageStateWritten);
  }
  // Both strings are joined in the array's index order, not in the write order of the loop.
  results = r.CombinedResults();
  misrs = r.CombinedMisrs();
  return r.FirstFailure(
      {kFlashSectionTest, kFlashSectionProgram, kFlashSectionPacket26, kFlashSectionCharacter});
}

}  // namespace orvik::flash
