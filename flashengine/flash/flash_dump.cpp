/*
 * Writes the flash family's dump file through DumpFile in a fixed block order: slave address,
 * default delays, six reference MISRs, then the enter-ISP, erase, write and verify messages for
 * Program, Character and Packet26. FlashDumpSource supplies the layout (sectors, line ranges, mode
 * bytes, delays), the parsed download data for the write messages, and a callback for the
 * reference MISRs. WriteBlocks stops at the first failure, and CreateFlashDumpFile closes the file
 * whatever the outcome.
 */
#include "flash_dump.h"

#include <cstdio>

#include "flash_error_number.h"
#include "flash_section.h"

namespace orvik::flash {

namespace {

// These values are passed as the state argument of the reference-MISR callback, where 0 means
// written and 1 means erased.
constexpr std::int32_t kPageStateWritten = 0;
constexpr std::int32_t kPageStateErased = 1;
// The order in which the dump lists the sections.
constexpr std::int32_t kDumpOrder[] = {kFlashSectionProgram, kFlashSectionCharacter, kFlashSectionPacket26};

struct DelayBlock {
  const char* key;
  std::int32_t activity;
};
// Listed in dump order; each activity number indexes the layout's default-delay table through
// GetDelayDefault.
constexpr DelayBlock kDelayBlocks[] = {
    {"DELAY_ENTER_ISP", 0}, {"DELAY_ERASE", 1}, {"DELAY_WRITE", 3}, {"DELAY_VERIFY", 2}};

struct MisrBlock {
  const char* key;
  std::int32_t section;
  std::int32_t state;
};
constexpr MisrBlock kMisrBlocks[] = {
    {"MISR_WRITTEN_PROGRAM", kFlashSectionProgram, kPageStateWritten},
    {"MISR_WRITTEN_CHARACTER", kFlashSectionCharacter, kPageStateWritten},
    {"MISR_WRITTEN_PK26", kFlashSectionPacket26, kPageStateWritten},
    {"MISR_ERASED_PROGRAM", kFlashSectionProgram, kPageStateErased},
    {"MISR_ERASED_CHARACTER", kFlashSectionCharacter, kPageStateErased},
    {"MISR_ERASED_PK26", kFlashSectionPacket26, kPageStateErased},
};

// IspTasks of each section: erase, verify.
std::int32_t EraseTask(std::int32_t section) {
  // Besides Program and Packet26, only Character is dumped, and it takes the default branch here
  // and in VerifyTask.
  switch (section) {
    case kFlashSectionProgram:
      return 7;
    case kFlashSectionPacket26:
      return 4;
    default:
      return 3;
  }
}
std::int32_t VerifyTask(std::int32_t section) {
  switch (section) {
    case kFlashSectionProgram:
      return 12;
    case kFlashSectionPacket26:
      return 14;
    default:
      return 13;
  }
}

std::int32_t WriteBlocks(DumpFile& dump, const FlashDumpSource& source) {
  const FlashLayout& layout = source.layout;
  std::int32_t result = dump.WriteSlaveAddress(DumpSlaveAddressText());
  // The result is checked before each block, so a failed slave-address write or delay lookup stops
  // the remaining blocks.
  for (const DelayBlock& block : kDelayBlocks) {
    if (result != flash_error::kNone) return result;
    std::int16_t delay = 0;
    std::int16_t power = 0;
    result = layout.GetDelayDefault(block.activity, delay, power);
    if (result == flash_error::kNone) result = dump.WriteDelay(block.key, delay);
  }
  for (const MisrBlock& block : kMisrBlocks) {
    if (result != flash_error::kNone) return result;
    std::vector<std::uint8_t> misr;
    std::string text;
    // A missing callback or a failed MISR still writes the key with an empty value, so every block
    // keeps its place.
    if (source.referenceMisr &&
        source.referenceMisr(block.section, block.state, misr) == flash_error::kNone) {
      text = DumpHexBytes(misr);
    }
    result = dump.WriteMisr(block.key, text);
  }
  if (result != flash_error::kNone) return result;

  // Enter ISP.
  std::uint8_t entry = 0;
  // The enter-ISP block is a single line holding task 0's mode byte.
  result = layout.GetModeByte(0, entry);
  if (result == flash_error::kNone) result = dump.WriteSectionHeader(kDumpEnterIsp, 0);
  if (result == flash_error::kNone) result = dump.WriteLine({entry});

  // Erase: one line per sector of each section.
  for (std::int32_t section : kDumpOrder) {
    if (result != flash_error::kNone) return result;
    std::uint8_t mode = 0;
    std::int32_t first = 0;
    std::int32_t last = -1;
    result = dump.WriteSectionHeader(kDumpErase, section);
    if (result == flash_error::kNone) result = layout.GetSectorRange(section, first, last);
    if (result == flash_error::kNone) result = layout.GetModeByte(EraseTask(section), mode);
    for (std::int32_t sector = first; result == flash_error::kNone && sector <= last; ++sector) {
      const std::uint8_t s = static_cast<std::uint8_t>(sector);
      // A zero mode byte writes only the sector number; otherwise the mode byte comes first. For
      // example, mode 0 with sectors 2..4 gives three lines: [2], [3], [4].
      result = dump.WriteLine(mode == 0 ? std::vector<std::uint8_t>{s} : std::vector<std::uint8_t>{mode, s});
    }
  }

  // Write: the quick-send messages.
  for (std::int32_t section : kDumpOrder) {
    if (result != flash_error::kNone) return result;
    // The check sits inside the write loop, so the erase blocks are already in the file when
    // unparsed data stops the dump.
    if (!source.data.IsParsed()) return flash_error::kNoParsedData;
    result = dump.WriteSectionHeader(kDumpWrite, section);
    const MessageList* messages = source.data.QuickSendMessages(section);
    // A section with no message list still gets its header.
    if (messages == nullptr) continue;
    for (const QuickSendMessage& message : *messages) {
      if (result != flash_error::kNone) break;
      result = dump.WriteLine(message);
    }
  }

  // Verify: the MISR request of each section's whole line range.
  for (std::int32_t section : kDumpOrder) {
    if (result != flash_error::kNone) return result;
    std::uint8_t mode = 0;
    std::uint16_t first = 0;
    std::uint16_t last = 0;
    result = dump.WriteSectionHeader(kDumpVerify, section);
    if (result == flash_error::kNone) result = layout.GetModeByte(VerifyTask(section), mode);
    if (result == flash_error::kNone) result = layout.GetAddressRange(section, first, last);
    if (result == flash_error::kNone) {
      result = dump.WriteLine({mode, static_cast<std::uint8_t>(first >> 8), static_cast<std::uint8_t>(first),
                               static_cast<std::uint8_t>(last >> 8), static_cast<std::uint8_t>(last)});
    }
  }
  return result;
}

}  // namespace

std::int32_t CreateFlashDumpFile(DumpFile& dump, const std::string& hexFileName, const std::string& typeName,
                                 const FlashDumpSource& source) {
  std::int32_t result = dump.Create(hexFileName, typeName);
  if (result == flash_error::kNone) result = WriteBlocks(dump, source);
  // Closing on every path keeps whatever was written before a failure.
  dump.Close();
  return result;
}

}  // namespace orvik::flash
