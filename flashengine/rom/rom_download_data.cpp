/*
 * Holds the parsed download of a ROM device hex file as one page list and one list of bus write
 * messages for each section. ParseRomHexFile fixes the order of steps. It clears the object, reads
 * the records and splits them into program, packet 26 and character pages. It then pads each
 * section with 0xFF pages up to the layout's count, marks the data parsed and builds the
 * quick-send messages. Any failing step or caught exception clears everything again, so the object
 * holds either a whole download or none.
 */
#include "rom_download_data.h"

#include <algorithm>
#include <exception>

#include "flash_error_number.h"
#include "flash_section.h"
#include "hex_file.h"
#include "logger.h"
#include "rom_page_builder.h"

namespace orvik::flash {

namespace {
constexpr std::uint8_t kBlankByte = 0xFF;

bool ValidSection(std::int32_t section) {
  return section >= 0 && section < kRomSectionCount;
}
}  // namespace

int RomDownloadData::Clear() {
  Logger::Log(kLogDetail, "Clearing download data");
  for (PageList& list : pages_) list.clear();
  for (MessageList& list : messages_) list.clear();
  // With `parsed_` false, PrepareQuickSend builds nothing until a new parse succeeds.
  parsed_ = false;
  programBeyondEnd_ = false;
  return flash_error::kNone;
}

int RomDownloadData::ConstructPages(const RawRecordList& records) {
  RomDataPages built;
  const int result = BuildRomDataPages(records, built);
  // The three section lists are replaced even when the build reports an error, and that result is
  // returned.
  pages_[kFlashSectionProgram] = std::move(built.program);
  pages_[kFlashSectionPacket26] = std::move(built.packet26);
  pages_[kFlashSectionCharacter] = std::move(built.character);
  programBeyondEnd_ = built.programBeyondEnd;
  return result;
}

namespace {
// Pads each section's page list with blank pages up to `countOf(section)` pages; the first
// added page of an empty section starts at `startOf(section)` (asked only then).
template <typename CountOf, typename StartOf>
int PadSections(std::array<PageList, kRomSectionCount>& pages, bool programBeyondEnd, CountOf countOf,
                StartOf startOf) {
  Logger::Log(kLogDetail, "Adding empty pages to make the hexfile content fit into MCM device...");
  int result = flash_error::kNone;
  // Program data past the section end fails before any section is padded.
  if (programBeyondEnd) result = flash_error::kHexFileTooLarge;
  // Sections are handled in this order, and padding stops at the first section that already holds
  // more pages than allowed, so the sections after it stay unpadded.
  for (std::int32_t section : {kFlashSectionProgram, kFlashSectionCharacter, kFlashSectionPacket26}) {
    if (result != flash_error::kNone) break;
    const RomSectionLayout& row = kRomSections[section];
    PageList& list = pages[section];
    const std::int64_t missing =
        static_cast<std::int64_t>(countOf(section)) - static_cast<std::int64_t>(list.size());
    if (missing < 0) {
      result = flash_error::kHexFileTooLarge;
      break;
    }
    // Example: a last page at cell 0x0100 with 16 cells per page makes the first blank page
    // 0x0110, while an empty section starts at startOf(section).
    std::uint32_t cell =
        list.empty() ? startOf(section) : static_cast<std::uint32_t>(list.back().Address()) + row.pageCells;
    const std::vector<std::uint8_t> blank(static_cast<std::size_t>(row.pageCells * row.bytesPerCell),
                                          kBlankByte);
    for (std::int64_t i = 0; i < missing; ++i) {
      list.emplace_back(section, static_cast<std::uint16_t>(cell), blank);
      cell += static_cast<std::uint32_t>(row.pageCells);
    }
  }
  if (result != flash_error::kNone) {
    Logger::Log(kLogError, "The hexfile content does not fit into the MCM device");
  }
  return result;
}
}  // namespace

int RomDownloadData::AddEmptyPages(const RomLayout& layout) {
  // Both the counts and the first cells come from the device layout.
  return PadSections(
      pages_, programBeyondEnd_, [&](std::int32_t section) { return layout.SectionPageCount(section); },
      [&](std::int32_t section) { return layout.SectionStart(section); });
}

int RomDownloadData::AddEmptyPages(const RomPageCounts& pageCounts) {
  // The counts are given by the caller, and an empty section starts at the fixed first cell of its
  // row in kRomSections.
  return PadSections(
      pages_, programBeyondEnd_, [&](std::int32_t section) { return pageCounts[section]; },
      [](std::int32_t section) { return kRomSections[section].firstCell; });
}

MessageList BuildRomWriteMessages(const PageList& pages, const RomSectionLayout& layout,
                                  std::uint8_t modeByte) {
  MessageList messages;
  messages.reserve(pages.size());
  const std::size_t cellBytes = static_cast<std::size_t>(layout.bytesPerCell);
  // Pages are taken kRomPagesPerGroup at a time, and `cells` maps each offset in the group to the
  // start of that cell's bytes in a page.
  const std::uint32_t groupCells = static_cast<std::uint32_t>(kRomPagesPerGroup * layout.pageCells);
  std::vector<const std::uint8_t*> cells(groupCells);
  for (std::size_t group = 0; group < pages.size(); group += kRomPagesPerGroup) {
    const std::size_t end = std::min(pages.size(), group + kRomPagesPerGroup);
    // The group's cells by their offset from its first page's address; a cell that no page
    // of the group holds is sent blank.
    const std::uint32_t groupStart = pages[group].Address();
    std::fill(cells.begin(), cells.end(), nullptr);
    for (std::size_t p = group; p < end; ++p) {
      const std::vector<std::uint8_t>& bytes = pages[p].Bytes();
      // Only whole cells count, so trailing bytes that do not fill a cell are ignored, and any
      // cell whose offset falls past the group's span is dropped.
      for (std::size_t c = 0; (c + 1) * cellBytes <= bytes.size(); ++c) {
        const std::uint32_t offset =
            static_cast<std::uint32_t>(pages[p].Address()) + static_cast<std::uint32_t>(c) - groupStart;
        if (offset < groupCells) cells[offset] = &bytes[c * cellBytes];
      }
    }
    // The span is the number of pages in the group times the cells per page, so the last group may
    // be shorter.
    const std::uint32_t groupEnd =
        static_cast<std::uint32_t>((end - group) * static_cast<std::size_t>(layout.pageCells));
    // One message is built for each starting offset below the stride. It holds the mode byte, the
    // 16-bit address high byte first, and then the cells at a, a+stride and so on. Example with a
    // stride of 4 and 8 cells: the message for a=1 carries address groupStart+1 followed by the
    // bytes of cells 1 and 5.
    for (std::uint32_t a = 0; a < static_cast<std::uint32_t>(kRomCellStride) && a < groupEnd; ++a) {
      const std::uint32_t address = groupStart + a;
      std::vector<std::uint8_t> message = {modeByte, static_cast<std::uint8_t>(address >> 8),
                                           static_cast<std::uint8_t>(address)};
      for (std::uint32_t offset = a; offset < groupEnd; offset += kRomCellStride) {
        for (std::size_t b = 0; b < cellBytes; ++b) {
          message.push_back(cells[offset] != nullptr ? cells[offset][b] : kBlankByte);
        }
      }
      messages.push_back(std::move(message));
    }
  }
  return messages;
}

int RomDownloadData::PrepareQuickSend(std::uint8_t programModeByte, std::uint8_t packet26ModeByte,
                                      std::uint8_t characterModeByte) {
  // Before a successful parse, it reports success and leaves the message lists unchanged.
  if (!parsed_) return flash_error::kNone;
  const std::pair<std::int32_t, std::uint8_t> order[] = {{kFlashSectionProgram, programModeByte},
                                                         {kFlashSectionPacket26, packet26ModeByte},
                                                         {kFlashSectionCharacter, characterModeByte}};
  for (const auto& [section, modeByte] : order) {
    Logger::Log(kLogDetail, "Preparing the data pages for Quick Send...");
    messages_[section] = BuildRomWriteMessages(pages_[section], kRomSections[section], modeByte);
  }
  return flash_error::kNone;
}

const PageList* RomDownloadData::Pages(std::int32_t kind, std::int32_t section) const {
  // Only the data kind has page lists, so any other kind or a section outside 0 to
  // kRomSectionCount-1 gives null.
  if (kind != kPageListData || !ValidSection(section)) return nullptr;
  return &pages_[section];
}

const MessageList* RomDownloadData::Messages(std::int32_t section) const {
  if (!ValidSection(section)) return nullptr;
  return &messages_[section];
}

std::int32_t RomDownloadData::PageCount(std::int32_t kind, std::int32_t section) const {
  if (!ValidSection(section)) return 0;
  if (kind == kPageListData) return static_cast<std::int32_t>(pages_[section].size());
  // The quick-send kind counts messages, not pages, and an unknown kind gives 0.
  if (kind == kPageListQuickSend) return static_cast<std::int32_t>(messages_[section].size());
  return 0;
}

int ParseRomHexFile(RomDownloadData& download, const HexFile& hexFile, const RomLayout& layout,
                    const std::array<std::uint8_t, kRomSectionCount>& writeModeBytes) {
  Logger::Log(kLogDetail, "Parsing the hexfile...");
  // Cleared first so that a failed parse never leaves an earlier download in place.
  download.Clear();
  int result = flash_error::kNone;
  try {
    if (hexFile.Path().empty()) {
      Logger::Log(kLogError, "The Hexfile name is empty");
      result = flash_error::kNoFileName;
    } else {
      RawRecordList records;
      result = hexFile.Read(records);
      if (result == flash_error::kNone) result = download.ConstructPages(records);
      if (result == flash_error::kNone) result = download.AddEmptyPages(layout);
      if (result == flash_error::kNone) {
        // Marked parsed before PrepareQuickSend, which builds nothing otherwise.
        download.SetParsed(true);
        result = download.PrepareQuickSend(writeModeBytes[kFlashSectionProgram],
                                           writeModeBytes[kFlashSectionPacket26],
                                           writeModeBytes[kFlashSectionCharacter]);
      }
    }
  } catch (const std::exception&) {
    // Every std::exception from reading or building is reported as a hex file parse error.
    Logger::Log(kLogError, "Errors occured when parsing the hexfile: %s.", hexFile.Path().c_str());
    result = flash_error::kHexFileParse;
  }
  if (result != flash_error::kNone) download.Clear();
  return result;
}

}  // namespace orvik::flash
