#include "rom_page_builder.h"

#include <vector>

#include "flash_error_number.h"
#include "flash_section.h"
#include "logger.h"
#include "rom_layout.h"

namespace orvik::flash {

namespace {

constexpr std::uint32_t kHighestBank = 6;
constexpr std::uint8_t kBlankByte = 0xFF;

// One stream of bytes (Program, Character lower, Character upper, Packet26) on its way
// into pages.  Addresses are counted wide so that data past 64K cells is noticed instead
// of wrapping onto cell 0.
class PageStream {
 public:
  PageStream(std::int32_t state, std::size_t pageBytes, std::uint32_t endCell, PageList& pages,
             bool* beyondEnd)
      : state_(state), pageBytes_(pageBytes), endCell_(endCell), pages_(pages), beyondEnd_(beyondEnd) {}

  void Append(const std::vector<std::uint8_t>& bytes) {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    std::size_t used = 0;
    while (pending_.size() - used >= pageBytes_) {
      Cut(std::vector<std::uint8_t>(pending_.begin() + static_cast<std::ptrdiff_t>(used),
                                    pending_.begin() + static_cast<std::ptrdiff_t>(used + pageBytes_)));
      used += pageBytes_;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
  }

  // The stream ends: its partial last page is padded with blank bytes.
  void Flush() {
    if (pending_.empty()) return;
    pending_.resize(pageBytes_, kBlankByte);
    Cut(pending_);
    pending_.clear();
  }

  bool Empty() const { return pending_.empty() && pages_.empty(); }

 private:
  void Cut(std::vector<std::uint8_t> bytes) {
    const std::uint64_t address = next_;
    next_ += pageBytes_;  // byte streams: one cell per byte
    if (address > endCell_) {
      for (std::uint8_t b : bytes) {
        if (b != kBlankByte && beyondEnd_ != nullptr) *beyondEnd_ = true;
      }
      if (beyondEnd_ != nullptr) return;  // past the section: not kept
    }
    pages_.emplace_back(state_, static_cast<std::uint16_t>(address), std::move(bytes));
  }

  std::int32_t state_;
  std::size_t pageBytes_;
  std::uint32_t endCell_;
  PageList& pages_;
  bool* beyondEnd_;
  std::uint64_t next_ = 0;
  std::vector<std::uint8_t> pending_;
};

int PostProcessCharacter(const PageList& lower, const PageList& upper, PageList& character) {
  Logger::Log(LogDetail, "Post processing the Character data pages...");
  std::vector<std::uint8_t> low;
  std::vector<std::uint8_t> high;
  for (const DataPage& p : lower) low.insert(low.end(), p.Bytes().begin(), p.Bytes().end());
  for (const DataPage& p : upper) high.insert(high.end(), p.Bytes().begin(), p.Bytes().end());
  if (low.size() != high.size()) {
    Logger::Log(
        LogError,
        "Post Processing error occured caused by different number of lower and upper Character pages");
    return flash_error::kHexFileParse;
  }
  const RomSectionLayout& layout = kRomSections[FlashSectionCharacter];
  const std::size_t pageBytes = static_cast<std::size_t>(layout.pageCells * layout.bytesPerCell);
  std::vector<std::uint8_t> bytes;
  std::uint32_t cell = layout.firstCell;
  for (std::size_t i = 0; i < low.size(); ++i) {
    bytes.push_back(low[i]);
    bytes.push_back(high[i]);
    if (bytes.size() == pageBytes) {
      character.emplace_back(FlashSectionCharacter, static_cast<std::uint16_t>(cell), std::move(bytes));
      bytes.clear();
      cell += static_cast<std::uint32_t>(layout.pageCells);
    }
  }
  return flash_error::kNone;
}

}  // namespace

int BuildRomDataPages(const RawRecordList& records, RomDataPages& pages) {
  Logger::Log(LogDetail, "Constructing the datapages...");
  const RomSectionLayout& programLayout = kRomSections[FlashSectionProgram];
  const RomSectionLayout& packet26Layout = kRomSections[FlashSectionPacket26];
  const std::size_t halfPageBytes =
      static_cast<std::size_t>(kRomSections[FlashSectionCharacter].pageCells * 2);
  PageList lower;
  PageList upper;
  // Only Program is cut at its end here; Packet26 and Character pages past their section
  // are refused when the pages are padded (24).
  PageStream program(FlashSectionProgram, static_cast<std::size_t>(programLayout.pageCells),
                     programLayout.lastCell, pages.program, &pages.programBeyondEnd);
  PageStream characterLower(FlashSectionCharacter, halfPageBytes, UINT32_MAX, lower, nullptr);
  PageStream characterUpper(FlashSectionCharacter, halfPageBytes, UINT32_MAX, upper, nullptr);
  PageStream packet26(FlashSectionPacket26, static_cast<std::size_t>(packet26Layout.pageCells), UINT32_MAX,
                      pages.packet26, nullptr);
  PageStream* const byBank[kHighestBank + 1] = {&program,        &program,        &program, &program,
                                                &characterLower, &characterUpper, &packet26};

  HexRecord record;
  PageStream* target = nullptr;
  for (std::size_t index = 0; index < records.size(); ++index) {
    const RawRecord& raw = records[index];
    const std::int32_t type = HexRecordType(raw);
    if (type == HexRecordEndOfFile) {
      program.Flush();
      packet26.Flush();
      characterLower.Flush();
      characterUpper.Flush();
      return PostProcessCharacter(lower, upper, pages.character);  // the rest of the file is ignored
    }
    const int filled = record.Fill(type, raw);
    if (filled != flash_error::kNone) return filled;
    if (type == HexRecordExtendedLinear || type == HexRecordExtendedSegment) {
      const std::uint32_t bank =
          type == HexRecordExtendedLinear ? record.ExtendedLinearValue() : record.ExtendedSegmentValue();
      if (bank > kHighestBank) {
        Logger::Log(LogError,
                    "Constructing the datapages failed because record %u selects bank %u (0 to 6 are known).",
                    static_cast<unsigned>(index + 1), bank);
        return flash_error::kHexFileParse;
      }
      if (target != nullptr && target != byBank[bank]) target->Flush();
      target = byBank[bank];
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
  program.Flush();
  packet26.Flush();
  if (!characterLower.Empty() || !characterUpper.Empty()) {
    Logger::Log(LogError,
                "Constructing the datapages failed because the Character data has no end-of-file record.");
    return flash_error::kHexFileParse;
  }
  return flash_error::kNone;
}

}  // namespace orvik::flash
