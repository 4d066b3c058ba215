/*
 * Drives a chip of the ROM device family over the host's bus. ParseHexFile fills RomDownloadData
 * with each section's data pages and write messages. Writing sets the programming pulse width and
 * then sends a section's messages, and verifying reads every cell back and compares it with the
 * pages. RomLayout supplies every mode byte and the default delay and refuses them until both
 * variants are set, so the variants must come first, then a successful parse, then ISP operations.
 * Whole-chip calls walk Program, Packet26, Character and report per-section codes as one text, and
 * the erase and Test operations give kNotSupportedByDevice.
 */
#include "rom_mcm_device.h"

#include <cstdio>

#include "flash_error_number.h"
#include "flash_section.h"
#include "logger.h"
#include "progress_tracker.h"
#include "rom_dump.h"
#include "flash_error_number.h"

namespace orvik::flash {

namespace {

// Tasks looked up in kRomModeBytes: task 0 gives the host's entry code, task 1 the leave byte
// 0x00.
constexpr std::int32_t kTaskEnterIsp = 0;
constexpr std::int32_t kTaskLeaveIsp = 1;

// Status bits of the one-byte answer to the status request: entry needs kStatusInIsp set with the
// other two clear, and leaving needs all three clear.
constexpr std::uint8_t kStatusInIsp = 0x80;
constexpr std::uint8_t kStatusRefused = 0x40;
constexpr std::uint8_t kStatusBusy = 0x20;
constexpr std::uint8_t kCharacterAnswerMark = 0xF0;

// ROM sections in the order of every operation and of the results text.
constexpr std::int32_t kSectionOrder[] = {kFlashSectionProgram, kFlashSectionPacket26,
                                          kFlashSectionCharacter};

// The ROM form of CombinedResults: Program, Packet26, Character.
std::string CombinedRomResults(const std::int32_t (&results)[3]) {
  // Three numbers joined by "@@@": codes 0, 0, 58 give "0@@@0@@@58". Three 32-bit values with
  // separators need at most 39 characters.
  char text[64];
  std::snprintf(text, sizeof text, "%i%s%i%s%i", static_cast<int>(results[0]), "@@@",
                static_cast<int>(results[1]), "@@@", static_cast<int>(results[2]));
  return text;
}

}  // namespace

RomMcmDevice::RomMcmDevice(DeviceHost& host) : host_(host) {}

RomMcmDevice::~RomMcmDevice() = default;

// ---------------------------------------------------------------- small operations

std::int32_t RomMcmDevice::GetDelayDefault(std::int32_t activity, std::int16_t& delay,
                                           std::int16_t& powerOfTen) {
  return layout_.GetDelayDefault(activity, delay, powerOfTen);
}

void RomMcmDevice::SetDelayVariant(std::int32_t variant) {
  layout_.SetDelayVariant(variant);
}
void RomMcmDevice::SetMemoryVariant(std::int32_t variant) {
  layout_.SetMemoryVariant(variant);
}
std::string RomMcmDevice::GetHexFileName() const {
  return hexFile_.Path();
}
void RomMcmDevice::SetHexFileName(const std::string& name) {
  hexFile_.SetPath(name);
}

std::int32_t RomMcmDevice::GetModeByte(std::int32_t task, std::uint8_t& modeByte) {
  // The entry code is asked only for task 0: it is a setting the host reads.
  const std::uint8_t entry =
      task == kTaskEnterIsp && layout_.IsSupported() ? host_.IspEntryCode(kMcmDeviceFamilyRom) : 0;
  // Without both variants the entry code is never read, and the lookup then fails with 67.
  return layout_.GetModeByte(task, entry, modeByte);
}

std::int32_t RomMcmDevice::RemoveCrcFile(bool) {
  // The family keeps no CRC file and no sectors, so both report 0 and set nothing.
  return flash_error::kNone;
}

std::int32_t RomMcmDevice::GetSectorRange(std::int32_t, std::int32_t&, std::int32_t&) {
  return flash_error::kNone;
}

std::int32_t RomMcmDevice::ParseHexFile() {
  // Indexed by section number, so modes[1] is Packet26's byte although kSectionOrder is walked.
  std::array<std::uint8_t, kRomSectionCount> modes{};
  for (std::int32_t section : kSectionOrder) {
    const std::int32_t result = GetModeByte(kRomSections[section].writeTask, modes[section]);
    if (result != flash_error::kNone) {
      // Cleared so a failed lookup leaves no lists from an earlier parse and IsParsed false.
      data_.Clear();
      return result;
    }
  }
  // Reads the file, builds and pads the pages and builds the messages; on failure the lists end
  // empty and unparsed.
  return ParseRomHexFile(data_, hexFile_, layout_, modes);
}

std::int32_t RomMcmDevice::SectionMessageCount(std::int32_t section) const {
  return data_.PageCount(kPageListQuickSend, section);
}
std::int32_t RomMcmDevice::SectionPageCount(std::int32_t section) const {
  return data_.PageCount(kPageListData, section);
}
// Sums used only to size the progress tracker; a section without lists adds 0.
std::int32_t RomMcmDevice::AllMessages() const {
  return SectionMessageCount(kFlashSectionCharacter) + SectionMessageCount(kFlashSectionPacket26) +
         SectionMessageCount(kFlashSectionProgram);
}
std::int32_t RomMcmDevice::AllPages() const {
  return SectionPageCount(kFlashSectionCharacter) + SectionPageCount(kFlashSectionPacket26) +
         SectionPageCount(kFlashSectionProgram);
}

// ---------------------------------------------------------------- ISP

std::int32_t RomMcmDevice::ReadStatus(std::uint8_t& status) {
  std::uint8_t request = 0;
  // Task 17 gives the status request byte 0x80.
  std::int32_t result = GetModeByte(kRomTaskReadStatus, request);
  if (result != flash_error::kNone) return result;
  ByteSeq answer;
  result = host_.Bus().WriteRead({request}, answer, 1);
  if (result != flash_error::kNone) return result;
  // An empty answer counts as a bus read failure even when WriteRead itself gave 0.
  if (answer.empty()) return flash_error::kBusRead;
  status = answer[0];
  return flash_error::kNone;
}

// The argument is ignored; entry is the single entry-code byte followed by a status read.
std::int32_t RomMcmDevice::EnterISP(std::int32_t) {
  std::uint8_t entry = 0;
  std::int32_t result = GetModeByte(kTaskEnterIsp, entry);
  if (result != flash_error::kNone) return result;
  Logger::Log(kLogDetail, "Entering the ISP mode of the device...");
  result = host_.Bus().Write({entry});
  if (result != flash_error::kNone) return result;
  std::uint8_t status = 0;
  result = ReadStatus(status);
  if (result != flash_error::kNone) return result;
  // For example, 0x80 is accepted, while 0xA0 (busy) or 0x00 (not in ISP) fails with
  // kEnterIspFailed.
  if ((status & kStatusInIsp) == 0 || (status & (kStatusRefused | kStatusBusy)) != 0) {
    Logger::Log(kLogError, "The device did not enter ISP mode (ISP status: %02X)", status);
    return flash_error::kEnterIspFailed;
  }
  return flash_error::kNone;
}

std::int32_t RomMcmDevice::LeaveISP() {
  std::uint8_t leave = 0;
  std::int32_t result = GetModeByte(kTaskLeaveIsp, leave);
  if (result != flash_error::kNone) return result;
  result = host_.Bus().Write({leave});
  Logger::Log(kLogDetail, "Entering ISP mode using pincode: %i", static_cast<int>(leave));
  if (result != flash_error::kNone) return result;
  std::uint8_t status = 0;
  result = ReadStatus(status);
  if (result != flash_error::kNone) return result;
  // Any of 0x80, 0x40 or 0x20 set fails, so 0x80 means the chip still reports ISP.
  if ((status & (kStatusInIsp | kStatusRefused | kStatusBusy)) != 0) {
    Logger::Log(kLogError, "The device did not leave ISP mode (ISP status: %02X)", status);
    return flash_error::kLeaveIspFailed;
  }
  return flash_error::kNone;
}

std::int64_t RomMcmDevice::PulseValue(std::int32_t delayUs) {
  // Microseconds to pulse register value, truncated toward zero: 101 gives 103.42, which is 103 =
  // 0x67.
  return static_cast<std::int64_t>(static_cast<double>(delayUs) * 1.0239606799098915);
}

std::int32_t RomMcmDevice::SetPulseWidth(std::int32_t delayUs) {
  const std::int64_t value = PulseValue(delayUs);
  std::uint8_t mode = 0;
  std::int32_t result = GetModeByte(kRomTaskPulseWidth, mode);
  if (result != flash_error::kNone) return result;
  // Only the low byte is sent, while the comparison below uses the full value, so from 251 us
  // (value 257) on the read-back can never match and gives kPulseWidth.
  result = host_.Bus().Write({mode, static_cast<std::uint8_t>(value & 0xFF)});
  Logger::Log(kLogDetail, "Setting programming pulse width to: %i", static_cast<int>(value));
  if (result != flash_error::kNone) return result;
  ByteSeq answer;
  // The read-back sends the mode byte alone and expects one byte.
  result = host_.Bus().WriteRead({mode}, answer, 1);
  if (result != flash_error::kNone) return result;
  if (answer.empty() || static_cast<std::int64_t>(answer[0]) != value) {
    Logger::Log(kLogError, "The programming pulse width read back (%i) differs from %i",
                answer.empty() ? -1 : static_cast<int>(answer[0]), static_cast<int>(value));
    return flash_error::kPulseWidth;
  }
  return flash_error::kNone;
}

// ---------------------------------------------------------------- write and verify

std::int32_t RomMcmDevice::RomWriteSection(std::int32_t delay, std::int32_t section) {
  // 0 selects the family default of 101 us. The lookup's result is ignored, so with a wrong delay
  // variant it leaves 0 and the pulse width is set to 0.
  if (delay == 0) {
    std::int16_t value = 0;
    std::int16_t power = 0;
    layout_.GetDelayDefault(kActivityWrite, value, power);
    delay = value;
  }
  // Checked before any bus traffic, so an unparsed write sends nothing.
  if (!data_.IsParsed()) {
    Logger::Log(kLogError, "The hexfile is not parsed correctly");
    Logger::Log(kLogError, "Write errors occured");
    return flash_error::kNoParsedData;
  }
  // The pulse width is set again before every section.
  std::int32_t result = SetPulseWidth(delay);
  if (result != flash_error::kNone) {
    Logger::Log(kLogError, "Write errors occured");
    return result;
  }
  const MessageList* messages = data_.Messages(section);
  // A section outside 0..2 is rejected only after the pulse width was already sent.
  if (messages == nullptr) return flash_error::kSectionUndefined;
  for (const std::vector<std::uint8_t>& message : *messages) {
    result = host_.Bus().Write(message);
    // Progress advances once per message, including the message whose write failed.
    ProgressTracker::Instance().StepWrite();
    if (result != flash_error::kNone) {
      Logger::Log(kLogError, "Write errors occured");
      return result;
    }
  }
  return flash_error::kNone;
}

std::int32_t RomMcmDevice::RomVerifySection(std::int32_t verifyTask, std::int32_t section) {
  // Unparsed data gives the same number that a mismatch gives below.
  if (!data_.IsParsed()) return flash_error::kVerifyNotPossible;
  std::uint8_t mode = 0;
  std::int32_t result = GetModeByte(verifyTask, mode);
  if (result != flash_error::kNone) return result;
  Logger::Log(kLogDetail, "Verifying Flash section %i (ModeByte: %x)", static_cast<int>(section),
              static_cast<unsigned>(mode));
  const PageList* pages = data_.Pages(kPageListData, section);
  const RomSectionLayout* row = RomLayout::Section(section);
  if (pages == nullptr || row == nullptr) return flash_error::kSectionUndefined;
  const std::size_t cellBytes = static_cast<std::size_t>(row->bytesPerCell);
  ByteSeq answer;
  for (const DataPage& page : *pages) {
    const std::vector<std::uint8_t>& bytes = page.Bytes();
    // The loop condition also stops at the first mismatch, because a mismatch sets result.
    for (std::size_t c = 0; result == flash_error::kNone && (c + 1) * cellBytes <= bytes.size(); ++c) {
      const std::uint32_t cell = static_cast<std::uint32_t>(page.Address()) + static_cast<std::uint32_t>(c);
      // The request is {mode, cell high, cell low}, and the read asks for 1 byte (2 for
      // Character).
      result =
          host_.Bus().WriteRead({mode, static_cast<std::uint8_t>(cell >> 8), static_cast<std::uint8_t>(cell)},
                                answer, static_cast<std::int32_t>(cellBytes));
      if (result != flash_error::kNone) break;
      // An answer shorter than the cell counts as a mismatch.
      bool equal = answer.size() >= cellBytes;
      if (equal && cellBytes == 1) {
        equal = answer[0] == bytes[c];
      } else if (equal) {
        // A Character read matches when its first byte is the stored lower byte and its second is
        // the stored upper byte OR 0xF0: stored 0x34, 0x02 expects 0x34, 0xF2.
        equal = answer[0] == bytes[2 * c] && answer[1] == (bytes[2 * c + 1] | kCharacterAnswerMark);
      }
      if (!equal) {
        // Only the first stored byte and the first answer byte are shown; for Character these are
        // the lower bytes.
        Logger::Log(kLogError, "Verifying Flash section %i failed at cell %04X: expected %02X, read %02X",
                    static_cast<int>(section), static_cast<unsigned>(cell), bytes[c * cellBytes],
                    answer.empty() ? 0u : static_cast<unsigned>(answer[0]));
        result = flash_error::kVerifyNotPossible;
      }
    }
    // One step per page, also for the page that failed.
    ProgressTracker::Instance().StepVerify();
    if (result != flash_error::kNone) return result;
  }
  return flash_error::kNone;
}

std::int32_t RomMcmDevice::VerifyWrittenSection(std::int32_t section, bool progressStart) {
  if (progressStart) ProgressTracker::Instance().Init(0, 0, SectionPageCount(section));
  // The section must be 0..2, because it indexes kRomSections directly.
  return RomVerifySection(kRomSections[section].verifyTask, section);
}

std::int32_t RomMcmDevice::WriteSectionAndVerify(std::int32_t section, std::int32_t delay,
                                                 bool progressStart) {
  // Counts for this section alone; whole-chip callers pass false after sizing the tracker for all
  // sections.
  if (progressStart) {
    ProgressTracker::Instance().Init(SectionMessageCount(section), 0, SectionPageCount(section));
  }
  const std::int32_t result = RomWriteSection(delay, section);
  // Verification runs only after every message of the section was sent.
  if (result != flash_error::kNone) return result;
  return VerifyWrittenSection(section, false);
}

std::int32_t RomMcmDevice::VerifyWrittenFlashProgram(std::int32_t, const std::string&, std::string&,
                                                     bool progressStart) {
  // The delay, name and result text arguments are ignored; only the section and the progress flag
  // matter.
  return VerifyWrittenSection(kFlashSectionProgram, progressStart);
}
std::int32_t RomMcmDevice::VerifyWrittenFlashPacket26(std::int32_t, const std::string&, std::string&,
                                                      bool progressStart) {
  return VerifyWrittenSection(kFlashSectionPacket26, progressStart);
}
std::int32_t RomMcmDevice::VerifyWrittenFlashCharacter(std::int32_t, const std::string&, std::string&,
                                                       bool progressStart) {
  return VerifyWrittenSection(kFlashSectionCharacter, progressStart);
}

std::int32_t RomMcmDevice::WriteFlashProgram(std::int32_t delay, const std::string&, std::string&,
                                             bool progressStart) {
  return WriteSectionAndVerify(kFlashSectionProgram, delay, progressStart);
}
std::int32_t RomMcmDevice::WriteFlashPacket26(std::int32_t delay, const std::string&, std::string&,
                                              bool progressStart) {
  return WriteSectionAndVerify(kFlashSectionPacket26, delay, progressStart);
}
std::int32_t RomMcmDevice::WriteFlashCharacter(std::int32_t delay, const std::string&, std::string&,
                                               bool progressStart) {
  return WriteSectionAndVerify(kFlashSectionCharacter, delay, progressStart);
}

std::int32_t RomMcmDevice::VerifyWrittenFlash(std::int32_t, const std::string&, bool, std::string& results,
                                              std::string&, bool) {
  // Sized once for every page, and every section is verified even after an earlier one failed.
  ProgressTracker::Instance().Init(0, 0, AllPages());
  std::int32_t codes[3] = {};
  bool failed = false;
  for (std::int32_t i = 0; i < 3; ++i) {
    codes[i] = RomVerifySection(kRomSections[kSectionOrder[i]].verifyTask, kSectionOrder[i]);
    failed = failed || codes[i] != flash_error::kNone;
  }
  results = CombinedRomResults(codes);
  // Per-section codes appear only in results; the return is 0 or kVerifyWrittenFailed.
  return failed ? flash_error::kVerifyWrittenFailed : flash_error::kNone;
}

std::int32_t RomMcmDevice::WriteFlash(std::int32_t delay, const std::string&, bool, std::string& results,
                                      std::string&) {
  // Each section is written and then verified, and a failure in one does not skip the next.
  ProgressTracker::Instance().Init(AllMessages(), 0, AllPages());
  std::int32_t codes[3] = {};
  for (std::int32_t i = 0; i < 3; ++i) {
    const std::int32_t section = kSectionOrder[i];
    RomWriteSection(delay, section);  // a failed write shows in the verification
    codes[i] = RomVerifySection(kRomSections[section].verifyTask, section);
  }
  results = CombinedRomResults(codes);
  // Returns the first failing verification code in section order, not a combined number.
  for (std::int32_t code : codes) {
    if (code != flash_error::kNone) return code;
  }
  return flash_error::kNone;
}

std::int32_t RomMcmDevice::AutoExecute(const std::string& typeName, std::int32_t writeDelay, bool, bool, bool,
                                       bool, std::string&, std::string& writtenResults, std::string&,
                                       std::string&) {
  ProgressTracker::Instance().Init(AllMessages(), 0, AllPages());
  // Sections never reached keep kNotExecuted in the results text.
  std::int32_t codes[3] = {flash_error::kNotExecuted, flash_error::kNotExecuted, flash_error::kNotExecuted};
  std::int32_t result = EnterISP(0);
  // Stops at the first section whose write or verification fails, leaving the rest unexecuted.
  for (std::int32_t i = 0; i < 3 && result == flash_error::kNone; ++i) {
    codes[i] = WriteSectionAndVerify(kSectionOrder[i], writeDelay, false);
    result = codes[i];
  }
  // The leave byte is sent only when every section succeeded.
  if (result == flash_error::kNone) result = LeaveISP();
  // Filled even when entry or a section failed, so the caller sees how far the run got.
  writtenResults = CombinedRomResults(codes);
  return result;
}

// ---------------------------------------------------------------- dump file

std::int32_t RomMcmDevice::CreateDumpFile(const std::string& hexFileName, const std::string& typeName) {
  RomDumpSource source;
  // Every mode byte and the default delay are gathered first, and any failure returns before the
  // dump file is created.
  std::int32_t result = GetModeByte(kTaskEnterIsp, source.entryCode);
  if (result == flash_error::kNone) result = GetModeByte(kRomTaskReadStatus, source.statusModeByte);
  if (result == flash_error::kNone) result = GetModeByte(kTaskLeaveIsp, source.leaveModeByte);
  if (result == flash_error::kNone) result = GetModeByte(kRomTaskPulseWidth, source.pulseModeByte);
  std::int16_t delay = 0;
  std::int16_t power = 0;
  if (result == flash_error::kNone) result = layout_.GetDelayDefault(kActivityWrite, delay, power);
  for (std::int32_t section : kSectionOrder) {
    if (result != flash_error::kNone) break;
    result = GetModeByte(kRomSections[section].verifyTask, source.verifyModeBytes[section]);
    // Pointers into data_, read by CreateRomDumpFile before this method returns.
    source.pages[section] = data_.Pages(kPageListData, section);
    source.messages[section] = data_.Messages(section);
    source.bytesPerCell[section] = kRomSections[section].bytesPerCell;
  }
  if (result != flash_error::kNone) return result;
  // The default delay of 101 us gives 0x67, the value a write with delay 0 would send.
  source.pulseValue = static_cast<std::uint8_t>(PulseValue(delay) & 0xFF);
  // Unparsed data is still dumped, and the dump then fails with 58 after the ISP entry block.
  source.parsed = data_.IsParsed();
  return CreateRomDumpFile(dump_, hexFileName, typeName, source);
}

// ---------------------------------------------------------------- not in this family

std::int32_t RomMcmDevice::EraseFlashCharacter(std::int32_t, const std::string&, bool, std::string&, bool) {
  // No erase exists for this family; this and every operation below give kNotSupportedByDevice
  // without touching the bus.
  return flash_error::kNotSupportedByDevice;
}
std::int32_t RomMcmDevice::EraseFlash(std::int32_t, const std::string&, bool, bool, std::string&,
                                      std::string&) {
  return flash_error::kNotSupportedByDevice;
}
std::int32_t RomMcmDevice::EraseFlashManual(std::int32_t, std::int32_t, std::int32_t, std::int32_t, bool) {
  return flash_error::kNotSupportedByDevice;
}
std::int32_t RomMcmDevice::EraseFlashPacket26(std::int32_t, const std::string&, bool, std::string&, bool) {
  return flash_error::kNotSupportedByDevice;
}
std::int32_t RomMcmDevice::EraseFlashProgram(std::int32_t, const std::string&, bool, std::string&, bool) {
  return flash_error::kNotSupportedByDevice;
}
std::int32_t RomMcmDevice::EraseFlashTest(std::int32_t, const std::string&, bool, std::string&, bool) {
  return flash_error::kNotSupportedByDevice;
}
std::int32_t RomMcmDevice::VerifyErasedFlashCharacter(std::int32_t, const std::string&, std::string&) {
  return flash_error::kNotSupportedByDevice;
}
std::int32_t RomMcmDevice::VerifyErasedFlash(std::int32_t, const std::string&, bool, std::string&,
                                             std::string&) {
  return flash_error::kNotSupportedByDevice;
}
// Manual ranges are refused the same way as the erase calls.
std::int32_t RomMcmDevice::VerifyErasedFlashManual(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                                   std::string&) {
  return flash_error::kNotSupportedByDevice;
}
std::int32_t RomMcmDevice::VerifyErasedFlashPacket26(std::int32_t, const std::string&, std::string&) {
  return flash_error::kNotSupportedByDevice;
}
std::int32_t RomMcmDevice::VerifyErasedFlashProgram(std::int32_t, const std::string&, std::string&) {
  return flash_error::kNotSupportedByDevice;
}
std::int32_t RomMcmDevice::VerifyErasedFlashTest(std::int32_t, const std::string&, std::string&) {
  return flash_error::kNotSupportedByDevice;
}
std::int32_t RomMcmDevice::VerifyWrittenFlashManual(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                                    std::string&) {
  return flash_error::kNotSupportedByDevice;
}
// The family has no Test section, so its verify and write calls are refused too.
std::int32_t RomMcmDevice::VerifyWrittenFlashTest(std::int32_t, const std::string&, std::string&, bool) {
  return flash_error::kNotSupportedByDevice;
}
std::int32_t RomMcmDevice::WriteFlashTest(std::int32_t, const std::string&, std::string&, bool) {
  return flash_error::kNotSupportedByDevice;
}

}  // namespace orvik::flash
