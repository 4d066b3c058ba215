/*
 * Builds and holds the per-section page lists for the flash device: erased-state pages of 0xFF
 * bytes, data pages cut from HEX records and padded with 0xFF pages to each section's page count,
 * and page-write messages made from those data pages. ParseFlashHexFile fixes the order: Clear,
 * ConstructEmptyPages, read the file, then BuildFlashDownloadData runs ConstructPages,
 * AddEmptyPages, the mode-byte lookups, SetParsed and PrepareQuickSend. Section geometry comes
 * from the FlashLayout. Any failure releases the data pages and messages, while the erased-state
 * pages remain.
 */
#include "flash_download_data.h"

#include <exception>

#include "flash_error_number.h"
#include "flash_layout.h"
#include "flash_page_builder.h"
#include "hex_file.h"
#include "logger.h"

namespace orvik::flash {

namespace {

// Sections in the order the empty pages are built and padded.
constexpr int kPaddingOrder[kFlashSectionCount] = {kFlashSectionProgram, kFlashSectionCharacter,
                                                   kFlashSectionPacket26, kFlashSectionTest};

// Appends count pages whose line numbers step by kLinesPerPage from firstLine; for example, count
// 3 gives firstLine, firstLine + kLinesPerPage and firstLine + 2 * kLinesPerPage. A negative count
// appends nothing and returns kHexFileTooLarge.
int AppendEmptyPages(PageList& list, int32_t count, int32_t state, uint16_t firstLine) {
  Logger::Log(kLogDetail, "Adding Empty pages...");
  if (count < 0) return flash_error::kHexFileTooLarge;
  list.reserve(list.size() + static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    list.emplace_back(state, static_cast<uint16_t>(firstLine + kLinesPerPage * i),
                      std::vector<uint8_t>(kPageBytes, 0xFF));
  }
  return flash_error::kNone;
}

}  // namespace

SectionGeometries SectionGeometriesOf(const FlashLayout& layout) {
  SectionGeometries sections;
  for (int s = 0; s < kFlashSectionCount; ++s) {
    sections[s].firstLine = layout.SectionFirstLine(s);
    sections[s].pageCount = layout.SectionPageCount(s);
  }
  return sections;
}

int FlashDownloadData::Clear() {
  Logger::Log(kLogDetail, "Clearing download data");
  for (int s = 0; s < kFlashSectionCount; ++s) {
    erased_[s].clear();
    data_[s].clear();
    quickSend_[s].clear();
  }
  // While parsed_ is false, PrepareQuickSend does nothing and the dump refuses to write.
  parsed_ = false;
  return flash_error::kNone;
}

int FlashDownloadData::ReleaseData() {
  for (int s = 0; s < kFlashSectionCount; ++s) {
    data_[s].clear();
    quickSend_[s].clear();
  }
  parsed_ = false;
  return flash_error::kNone;
}

// Appends rather than replaces, so it depends on Clear having emptied erased_ first; a second call
// would double the erased-state lists.
int FlashDownloadData::ConstructEmptyPages(const SectionGeometries& sections) {
  Logger::Log(kLogDetail, "Constructing Empty pages... ");
  for (int s : kPaddingOrder) {
    const int result = AppendEmptyPages(erased_[s], sections[s].pageCount, s, sections[s].firstLine);
    if (result != flash_error::kNone) {
      Logger::Log(kLogError, "Error occured when constructing Empty pages");
      return result;
    }
  }
  return flash_error::kNone;
}

int FlashDownloadData::ConstructPages(const RawRecordList& records, uint16_t programFirstLine,
                                      uint16_t characterFirstLine, uint16_t packet26FirstLine,
                                      uint16_t testFirstLine) {
  // The data lists take whatever BuildFlashDataPages produced, even when it returned an error; the
  // caller releases them in that case.
  FlashDataPages pages;
  const FlashPageStarts starts{programFirstLine, characterFirstLine, packet26FirstLine, testFirstLine};
  const int result = BuildFlashDataPages(records, starts, pages);
  data_[kFlashSectionProgram] = std::move(pages.program);
  data_[kFlashSectionPacket26] = std::move(pages.packet26);
  data_[kFlashSectionCharacter] = std::move(pages.character);
  data_[kFlashSectionTest] = std::move(pages.test);
  return result;
}

int FlashDownloadData::AddEmptyPages(const SectionGeometries& sections) {
  Logger::Log(kLogDetail, "Adding empty pages to make the hexfile content fit into MCM device...");
  for (int s : kPaddingOrder) {
    PageList& list = data_[s];
    // Padding continues one page after the last data page, or starts at the section's first line
    // when the HEX file gave no pages for it.
    const uint16_t start =
        list.empty() ? sections[s].firstLine : static_cast<uint16_t>(list.back().Address() + kLinesPerPage);
    // Computed in 64 bits, so a list longer than the section turns negative and gives
    // kHexFileTooLarge. For example, page count 8 with 5 data pages pads 3 pages; 9 data pages
    // give -1.
    const int64_t missing = static_cast<int64_t>(sections[s].pageCount) - static_cast<int64_t>(list.size());
    const int result = missing < 0 ? flash_error::kHexFileTooLarge
                                   : AppendEmptyPages(list, static_cast<int32_t>(missing), s, start);
    if (result != flash_error::kNone) {
      Logger::Log(kLogError, "The hexfile content does not fit into the MCM device");
      return result;
    }
  }
  return flash_error::kNone;
}

int FlashDownloadData::PrepareQuickSend(uint8_t programModeByte, uint8_t testModeByte,
                                        uint8_t packet26ModeByte, uint8_t characterModeByte) {
  // Before a successful build the message lists are left untouched and success is returned.
  if (!parsed_) return flash_error::kNone;
  const struct {
    int section;
    uint8_t modeByte;
  } order[] = {{kFlashSectionProgram, programModeByte},
               {kFlashSectionTest, testModeByte},
               {kFlashSectionPacket26, packet26ModeByte},
               {kFlashSectionCharacter, characterModeByte}};
  for (const auto& entry : order) {
    Logger::Log(kLogDetail, "Preparing the data pages for Quick Send...");
    MessageList& messages = quickSend_[entry.section];
    messages.clear();
    for (const DataPage& page : data_[entry.section]) {
      QuickSendMessage message;
      message.reserve(kQuickSendMessageBytes);
      message.push_back(entry.modeByte);
      message.push_back(static_cast<uint8_t>(page.Address() >> 8));
      message.push_back(static_cast<uint8_t>(page.Address() & 0xFF));
      message.insert(message.end(), page.Bytes().begin(), page.Bytes().end());
      messages.push_back(std::move(message));
    }
  }
  return flash_error::kNone;
}

const PageList* FlashDownloadData::Pages(int32_t kind, int32_t section) const {
  if (!IsPageSection(section)) return nullptr;
  if (kind == kPageListErased) return &erased_[section];
  if (kind == kPageListData) return &data_[section];
  return nullptr;
}

const MessageList* FlashDownloadData::QuickSendMessages(int32_t section) const {
  return IsPageSection(section) ? &quickSend_[section] : nullptr;
}

// kPageListQuickSend counts messages, the other kinds count pages, and an unknown kind or section
// counts 0.
int32_t FlashDownloadData::PageCount(int32_t kind, int32_t section) const {
  if (kind == kPageListQuickSend) {
    const MessageList* messages = QuickSendMessages(section);
    return messages ? static_cast<int32_t>(messages->size()) : 0;
  }
  const PageList* pages = Pages(kind, section);
  return pages ? static_cast<int32_t>(pages->size()) : 0;
}

int BuildFlashDownloadData(FlashDownloadData& download, const RawRecordList& records,
                           const FlashLayout& layout) {
  const SectionGeometries sections = SectionGeometriesOf(layout);
  int result = download.ConstructPages(
      records, sections[kFlashSectionProgram].firstLine, sections[kFlashSectionCharacter].firstLine,
      sections[kFlashSectionPacket26].firstLine, sections[kFlashSectionTest].firstLine);
  if (result == flash_error::kNone) result = download.AddEmptyPages(sections);
  // Each section's mode byte comes from its write task in kSectionTaskTable; the loop stops at the
  // first failed lookup.
  uint8_t modeBytes[kFlashSectionCount] = {};
  for (int s = 0; s < kFlashSectionCount && result == flash_error::kNone; ++s) {
    result = layout.GetModeByte(kSectionTaskTable[s].write, modeBytes[s]);
  }
  if (result != flash_error::kNone) {
    download.ReleaseData();
    return result;
  }
  // SetParsed must come before PrepareQuickSend, which builds nothing while parsed_ is false.
  download.SetParsed(true);
  return download.PrepareQuickSend(modeBytes[kFlashSectionProgram], modeBytes[kFlashSectionTest],
                                   modeBytes[kFlashSectionPacket26], modeBytes[kFlashSectionCharacter]);
}

int ParseFlashHexFile(FlashDownloadData& download, const HexFile& hexFile, const FlashLayout& layout) {
  Logger::Log(kLogDetail, "Parsing the hexfile...");
  int result = flash_error::kNone;
  // An exception anywhere in the parse, including allocation failure, is logged and turned into
  // kHexFileParse.
  try {
    download.Clear();
    result = download.ConstructEmptyPages(SectionGeometriesOf(layout));
    // The erased-state pages are already built, so they survive even when the file name is empty.
    if (result == flash_error::kNone && hexFile.Path().empty()) {
      Logger::Log(kLogError, "The Hexfile name is empty");
      result = flash_error::kNoFileName;
    }
    RawRecordList records;
    if (result == flash_error::kNone) result = hexFile.Read(records);
    // Only this success path skips the ReleaseData below.
    if (result == flash_error::kNone) return BuildFlashDownloadData(download, records, layout);
  } catch (const std::exception&) {
    Logger::Log(kLogError, "Errors occured when parsing the hexfile: %s.", hexFile.Path().c_str());
    result = flash_error::kHexFileParse;
  }
  download.ReleaseData();
  return result;
}

}  // namespace orvik::flash
