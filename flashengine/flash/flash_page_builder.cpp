#include "flash_page_builder.h"

#include "flash_error_number.h"
#include "flash_layout_tables.h"
#include "flash_section.h"
#include "logger.h"

namespace orvik::flash {

namespace {

constexpr uint32_t kHighestBank = 6;
constexpr uint8_t kErasedByte = 0xFF;

// The bytes of one section stream (Program, Character even, Character odd, Packet26) on
// their way into pages.
class PageStream {
 public:
  PageStream(int32_t state, uint16_t firstLine, PageList& pages)
      : state_(state), nextLine_(firstLine), pages_(pages) {}

  void Append(const std::vector<uint8_t>& bytes) {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    size_t used = 0;
    while (pending_.size() - used >= static_cast<size_t>(kPageBytes)) {
      Cut(std::vector<uint8_t>(pending_.begin() + static_cast<std::ptrdiff_t>(used),
                               pending_.begin() + static_cast<std::ptrdiff_t>(used + kPageBytes)));
      used += kPageBytes;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
  }

  // The bank ends: its partial last page is padded with erased bytes.
  void Flush() {
    if (pending_.empty()) return;
    pending_.resize(kPageBytes, kErasedByte);
    Cut(pending_);
    pending_.clear();
  }

  bool Empty() const { return pending_.empty() && pages_.empty(); }

 private:
  void Cut(std::vector<uint8_t> bytes) {
    pages_.emplace_back(state_, nextLine_, std::move(bytes));
    nextLine_ = static_cast<uint16_t>(nextLine_ + kLinesPerPage);
  }

  int32_t state_;
  uint16_t nextLine_;
  PageList& pages_;
  std::vector<uint8_t> pending_;
};

int PostProcessCharacter(const PageList& lower, const PageList& upper, uint16_t firstLine,
                         PageList& character) {
  Logger::Log(LogDetail, "Post processing the Character data pages...");
  if (lower.size() != upper.size()) {
    Logger::Log(
        LogError,
        "Post Processing error occured caused by different number of lower and upper Character pages");
    return flash_error::kHexFileParse;
  }
  std::vector<uint8_t> bytes;
  uint16_t line = firstLine;
  for (size_t p = 0; p < lower.size(); ++p) {
    const std::vector<uint8_t>& even = lower[p].Bytes();
    const std::vector<uint8_t>& odd = upper[p].Bytes();
    for (size_t i = 0; i < even.size() && i < odd.size(); ++i) {
      bytes.push_back(even[i]);
      bytes.push_back(odd[i]);
      if (bytes.size() == static_cast<size_t>(kPageBytes)) {
        character.emplace_back(FlashSectionCharacter, line, std::move(bytes));
        bytes.clear();
        line = static_cast<uint16_t>(line + kLinesPerPage);
      }
    }
  }
  return flash_error::kNone;
}

void AddTestRomData(const PageList& packet26, uint16_t firstLine, PageList& test) {
  Logger::Log(LogDetail, "Adding Test ROM data...");
  for (size_t i = 0; i < packet26.size(); ++i) {
    test.emplace_back(FlashSectionTest, static_cast<uint16_t>(firstLine + kLinesPerPage * i),
                      packet26[i].Bytes());
  }
}

}  // namespace

int BuildFlashDataPages(const RawRecordList& records, const FlashPageStarts& starts, FlashDataPages& pages) {
  Logger::Log(LogDetail, "Constructing the datapages...");
  PageList lower;
  PageList upper;
  PageStream program(FlashSectionProgram, starts.program, pages.program);
  PageStream characterEven(FlashSectionCharacter, starts.character, lower);
  PageStream characterOdd(FlashSectionCharacter, starts.character, upper);
  PageStream packet26(FlashSectionPacket26, starts.packet26, pages.packet26);
  PageStream* const byBank[kHighestBank + 1] = {&program,       &program,      &program, &program,
                                                &characterEven, &characterOdd, &packet26};

  HexRecord record;
  PageStream* target = nullptr;
  int64_t bank = -1;
  for (size_t index = 0; index < records.size(); ++index) {
    const RawRecord& raw = records[index];
    const int32_t type = HexRecordType(raw);
    if (type == HexRecordEndOfFile) {
      program.Flush();
      packet26.Flush();
      characterEven.Flush();
      characterOdd.Flush();
      const int result = PostProcessCharacter(lower, upper, starts.character, pages.character);
      AddTestRomData(pages.packet26, starts.test, pages.test);
      return result;  // everything after the first end-of-file record is ignored
    }
    const int filled = record.Fill(type, raw);
    if (filled != flash_error::kNone) return filled;
    if (type == HexRecordExtendedLinear || type == HexRecordExtendedSegment) {
      const uint32_t value =
          type == HexRecordExtendedLinear ? record.ExtendedLinearValue() : record.ExtendedSegmentValue();
      if (value > kHighestBank) {
        Logger::Log(LogError,
                    "Constructing the datapages failed because record %u selects bank %u (0 to 6 are known).",
                    static_cast<unsigned>(index + 1), value);
        return flash_error::kHexFileParse;
      }
      if (static_cast<int64_t>(value) != bank && target != nullptr) target->Flush();
      bank = value;
      target = byBank[value];
    } else if (type == HexRecordData) {
      if (target == nullptr) {
        Logger::Log(LogError,
                    "Constructing the datapages failed because data record %u comes before any extended "
                    "address record.",
                    static_cast<unsigned>(index + 1));
        return flash_error::kHexFileParse;
      }
      target->Append(record.Data());
    }
  }
  // No end-of-file record: Program and Packet26 pages stand; Character and Test are built
  // only at the end-of-file record, so Character data without it would be lost.
  program.Flush();
  packet26.Flush();
  if (!characterEven.Empty() || !characterOdd.Empty()) {
    Logger::Log(LogError,
                "Constructing the datapages failed because the Character data has no end-of-file record.");
    return flash_error::kHexFileParse;
  }
  return flash_error::kNone;
}

}  // namespace orvik::flash
