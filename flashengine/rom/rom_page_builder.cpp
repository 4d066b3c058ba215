#include "rom_page_builder.h"

#include <vector>

#include "flash_error_number.h"
#include "flash_section.h"
#include "hex_bank_walk.h"
#include "logger.h"
#include "rom_layout.h"

namespace orvik::flash {

namespace {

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
  std::vector<std::uint8_t> low;
  std::vector<std::uint8_t> high;
  for (const DataPage& p : lower) low.insert(low.end(), p.Bytes().begin(), p.Bytes().end());
  for (const DataPage& p : upper) high.insert(high.end(), p.Bytes().begin(), p.Bytes().end());
  const int checked = StartCharacterPostProcessing(low.size(), high.size());
  if (checked != flash_error::kNone) return checked;
  const RomSectionLayout& layout = kRomSections[kFlashSectionCharacter];
  const std::size_t pageBytes = static_cast<std::size_t>(layout.pageCells * layout.bytesPerCell);
  std::vector<std::uint8_t> bytes;
  std::uint32_t cell = layout.firstCell;
  for (std::size_t i = 0; i < low.size(); ++i) {
    bytes.push_back(low[i]);
    bytes.push_back(high[i]);
    if (bytes.size() == pageBytes) {
      character.emplace_back(kFlashSectionCharacter, static_cast<std::uint16_t>(cell), std::move(bytes));
      bytes.clear();
      cell += static_cast<std::uint32_t>(layout.pageCells);
    }
  }
  return flash_error::kNone;
}

std::size_t PageBytesOf(std::int32_t section) {
  return static_cast<std::size_t>(kRomSections[section].pageCells);
}

// The ROM family's banks: a stream ends (its last page padded) only when another stream is
// selected.  Only Program is cut at its end here; Packet26 and Character pages past their
// section are refused when the pages are padded (24).
class RomBanks final : public HexBankSink {
 public:
  explicit RomBanks(RomDataPages& pages) : pages_(pages) {}

  void SelectBank(std::int64_t, std::uint32_t bank) override {
    if (target_ != nullptr && target_ != byBank_[bank]) target_->Flush();
    target_ = byBank_[bank];
  }
  void Append(const std::vector<std::uint8_t>& bytes) override { target_->Append(bytes); }
  int EndOfFile() override {
    program_.Flush();
    packet26_.Flush();
    characterLower_.Flush();
    characterUpper_.Flush();
    return PostProcessCharacter(lower_, upper_, pages_.character);
  }
  bool CharacterLeftWithoutEndOfFile() override {
    program_.Flush();
    packet26_.Flush();
    return !characterLower_.Empty() || !characterUpper_.Empty();
  }

 private:
  static constexpr std::size_t kHalfPageBytes =
      static_cast<std::size_t>(kRomSections[kFlashSectionCharacter].pageCells * 2);

  RomDataPages& pages_;
  PageList lower_;
  PageList upper_;
  PageStream program_{kFlashSectionProgram, PageBytesOf(kFlashSectionProgram),
                      kRomSections[kFlashSectionProgram].lastCell, pages_.program, &pages_.programBeyondEnd};
  PageStream characterLower_{kFlashSectionCharacter, kHalfPageBytes, UINT32_MAX, lower_, nullptr};
  PageStream characterUpper_{kFlashSectionCharacter, kHalfPageBytes, UINT32_MAX, upper_, nullptr};
  PageStream packet26_{kFlashSectionPacket26, PageBytesOf(kFlashSectionPacket26), UINT32_MAX, pages_.packet26,
                       nullptr};
  PageStream* const byBank_[kHighestHexBank + 1] = {&program_,        &program_,        &program_, &program_,
                                                    &characterLower_, &characterUpper_, &packet26_};
  PageStream* target_ = nullptr;
};

}  // namespace

int BuildRomDataPages(const RawRecordList& records, RomDataPages& pages) {
  RomBanks banks(pages);
  return WalkHexBanks(records, banks);
}

}  // namespace orvik::flash
