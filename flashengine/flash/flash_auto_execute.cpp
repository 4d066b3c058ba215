// The automatic cycle: enter ISP, erase (section by section or the large flash at once,
// then Character), write and verify every section; stop at the first failing step.
#include <cstddef>
#include "flash_error_number.h"
#include "flash_mcm_device.h"
#include "progress_tracker.h"

namespace orvik::flash {

// Erased and written outcomes are kept per section and always copied into the four output strings,
// even after an early stop. The return value is the first failing step's code; if no step failed,
// it is kMisrsNotEqual when either result set reports a failure, else 0.
std::int32_t FlashMcmDevice::AutoExecute(const std::string& typeName, std::int32_t writeDelay, bool enterIsp,
                                         bool quickErase, bool includeTest, bool blankCheck,
                                         std::string& erasedResults, std::string& writtenResults,
                                         std::string& erasedMisrs, std::string& writtenMisrs) {
  SectionResults erased;
  SectionResults written;

  // The progress totals follow the steps below. Character is always erased sector by sector. Quick
  // erase adds the whole large-flash range; otherwise the Program, Packet26 and, optionally, Test
  // sectors are added.
  std::int32_t eraseSteps = SectorCount(kFlashSectionCharacter);
  if (quickErase) {
    eraseSteps += SectorCount(kFlashSectionLargeFlash);
  } else {
    eraseSteps += SectorCount(kFlashSectionProgram) + SectorCount(kFlashSectionPacket26);
    if (includeTest) eraseSteps += SectorCount(kFlashSectionTest);
  }
  std::int32_t writeSteps = MessageCount(kFlashSectionCharacter) + MessageCount(kFlashSectionPacket26) +
                            MessageCount(kFlashSectionProgram);
  if (includeTest) writeSteps += MessageCount(kFlashSectionTest);
  ProgressTracker::Instance().Init(writeSteps, eraseSteps, 0);

  // With enterIsp false, no ISP entry message is sent and the cycle goes straight to erasing.
  std::int32_t result = enterIsp ? EnterISP(0) : 0;

  if (result == 0) {
    if (quickErase) {
      // QuickErase erases the large-flash range and verifies Program, Packet26 and, with
      // includeTest, Test. Character is erased on its own afterwards.
      result = QuickErase(0, typeName, blankCheck, includeTest, erased);
      if (result == 0) {
        erased.code[kFlashSectionCharacter] = EraseSection(kFlashSectionCharacter, 0, typeName, blankCheck,
                                                           erased.misr[kFlashSectionCharacter], false);
        result = erased.code[kFlashSectionCharacter];
      }
    } else {
      // Test comes first when included. The first failing section ends the loop, and the sections
      // after it keep their default codes.
      for (std::int32_t s :
           {kFlashSectionTest, kFlashSectionProgram, kFlashSectionPacket26, kFlashSectionCharacter}) {
        if (s == kFlashSectionTest && !includeTest) continue;
        erased.code[s] = EraseSection(s, 0, typeName, blankCheck, erased.misr[s], false);
        result = erased.code[s];
        if (result != 0) break;
      }
    }
  }

  // Writing starts only when entering ISP and every erase succeeded.
  if (result == 0) {
    for (std::int32_t s :
         {kFlashSectionTest, kFlashSectionProgram, kFlashSectionPacket26, kFlashSectionCharacter}) {
      if (s == kFlashSectionTest && !includeTest) continue;
      written.code[s] = WriteAndVerifySection(s, writeDelay, typeName, written.misr[s], false);
      result = written.code[s];
      if (result != 0) break;
    }
  }

  erasedResults = erased.CombinedResults();
  writtenResults = written.CombinedResults();
  erasedMisrs = erased.CombinedMisrs();
  writtenMisrs = written.CombinedMisrs();
  if (result != 0) return result;
  if (erased.AnyFailed() || written.AnyFailed()) return flash_error::kMisrsNotEqual;
  return 0;
}

}  // namespace orvik::flash
