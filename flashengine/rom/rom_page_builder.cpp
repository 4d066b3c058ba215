/*
 * Feeds HEX records through WalkHexBanks into a RomBanks sink, which routes each bank's bytes to a
 * PageStream. Program and Packet26 pages go straight into the caller's RomDataPages. The two
 * Character halves collect in private lists and become character pages only at the end-of-file
 * record.
 */
#include "rom_page_builder.h"

#include <vector>

#include "flash_error_number.h"
#include "flash_section.h"
#include "hex_bank_walk.h"
#include "logger.h"
#include "rom_layout.h"

namespace orvik::flash {

namespace {

// Concatenates each half's bytes and stops on any non-zero result of the length check. It then
// interleaves lower byte i with upper byte i and emits a page at every pageBytes bytes, advancing
// the cell by pageCells, so 4-cell pages start at firstCell, firstCell+4 and so on.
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
  // The loop reads high at every index of low, so the upper half must be at least as long as the
  // lower one.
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

  // Banks 0 to 3 share program_, so moving among them flushes nothing and keeps filling the same
  // page. The bank indexes byBank_ without a check and must not exceed kHighestHexBank.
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
  // Completes the Program and Packet26 pages and reports whether any Character bytes were
  // collected, since those become pages only at end of file.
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
  // Default member initializers run in declaration order, so pages_, lower_ and upper_ are bound
  // before the streams that refer to them.
  PageStream program_{kFlashSectionProgram,
                      PageBytesOf(kFlashSectionProgram),
                      0,
                      static_cast<std::uint32_t>(PageBytesOf(kFlashSectionProgram)),
                      pages_.program,
                      kRomSections[kFlashSectionProgram].lastCell,
                      &pages_.programBeyondEnd};
  PageStream characterLower_{kFlashSectionCharacter, kHalfPageBytes, 0, kHalfPageBytes, lower_};
  PageStream characterUpper_{kFlashSectionCharacter, kHalfPageBytes, 0, kHalfPageBytes, upper_};
  PageStream packet26_{kFlashSectionPacket26, PageBytesOf(kFlashSectionPacket26), 0,
                       static_cast<std::uint32_t>(PageBytesOf(kFlashSectionPacket26)), pages_.packet26};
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
