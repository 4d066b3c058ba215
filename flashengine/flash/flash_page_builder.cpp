/*
 * Implements BuildFlashDataPages by walking the records through WalkHexBanks into a FlashBanks
 * sink, which routes each bank's bytes to one PageStream per destination. The Program and Packet26
 * streams write straight into the caller's pages. The two Character streams fill private even and
 * odd lists that are merged at the end-of-file record, when Test also gets its copy of Packet26.
 */
#include "flash_page_builder.h"

#include "flash_error_number.h"
#include "flash_layout_tables.h"
#include "flash_section.h"
#include "hex_bank_walk.h"
#include "logger.h"

namespace orvik::flash {

namespace {

// Pairs page p of the even list with page p of the odd list byte by byte, and only whole 256-byte
// pages are emitted. For example, one 256-byte page in each list gives 512 bytes, so two Character
// pages at firstLine and firstLine + 16.
int PostProcessCharacter(const PageList& lower, const PageList& upper, uint16_t firstLine,
                         PageList& character) {
  // The list sizes are checked before merging; on an error nothing is added to character.
  const int checked = StartCharacterPostProcessing(lower.size(), upper.size());
  if (checked != flash_error::kNone) return checked;
  std::vector<uint8_t> bytes;
  uint16_t line = firstLine;
  for (size_t p = 0; p < lower.size(); ++p) {
    const std::vector<uint8_t>& even = lower[p].Bytes();
    const std::vector<uint8_t>& odd = upper[p].Bytes();
    for (size_t i = 0; i < even.size() && i < odd.size(); ++i) {
      bytes.push_back(even[i]);
      bytes.push_back(odd[i]);
      if (bytes.size() == static_cast<size_t>(kPageBytes)) {
        character.emplace_back(kFlashSectionCharacter, line, std::move(bytes));
        // Clearing after the move gives bytes a known empty state for the next page.
        bytes.clear();
        line = static_cast<uint16_t>(line + kLinesPerPage);
      }
    }
  }
  return flash_error::kNone;
}

// Test pages carry the Packet26 bytes unchanged but are placed one page (16 lines) apart, starting
// at Test's first line.
void AddTestRomData(const PageList& packet26, uint16_t firstLine, PageList& test) {
  Logger::Log(kLogDetail, "Adding Test ROM data...");
  for (size_t i = 0; i < packet26.size(); ++i) {
    test.emplace_back(kFlashSectionTest, static_cast<uint16_t>(firstLine + kLinesPerPage * i),
                      packet26[i].Bytes());
  }
}

// The flash family's banks: each bank's data ends (its last page padded) whenever another
// bank is selected, even one of the same stream.
class FlashBanks final : public HexBankSink {
 public:
  FlashBanks(const FlashPageStarts& starts, FlashDataPages& pages) : starts_(starts), pages_(pages) {}

  void SelectBank(int64_t previous, uint32_t bank) override {
    // previous below 0 means no bank was selected yet; reselecting the same bank keeps filling its
    // partial page rather than padding it.
    if (previous >= 0 && previous != static_cast<int64_t>(bank)) byBank_[previous]->Flush();
    // bank indexes byBank_ without a check, so it must not exceed kHighestHexBank.
    target_ = byBank_[bank];
  }
  // target_ stays null until the first SelectBank, so no data may be appended before a bank is
  // selected.
  void Append(const std::vector<uint8_t>& bytes) override { target_->Append(bytes); }
  int EndOfFile() override {
    program_.Flush();
    packet26_.Flush();
    characterEven_.Flush();
    characterOdd_.Flush();
    const int result = PostProcessCharacter(lower_, upper_, starts_.character, pages_.character);
    // Test is copied even when the Character merge failed, and the merge's result is what the walk
    // gets back.
    AddTestRomData(pages_.packet26, starts_.test, pages_.test);
    return result;
  }
  // Program and Packet26 pages stand without an end-of-file record; Character and Test are
  // built only at it, so Character data without it would be lost.
  bool CharacterLeftWithoutEndOfFile() override {
    program_.Flush();
    packet26_.Flush();
    return !characterEven_.Empty() || !characterOdd_.Empty();
  }

 private:
  const FlashPageStarts& starts_;
  FlashDataPages& pages_;
  PageList lower_;
  PageList upper_;
  // Members are initialized in declaration order, so starts_, pages_, lower_ and upper_ are bound
  // before these streams refer to them.
  PageStream program_{kFlashSectionProgram, kPageBytes, starts_.program, kLinesPerPage, pages_.program};
  PageStream characterEven_{kFlashSectionCharacter, kPageBytes, starts_.character, kLinesPerPage, lower_};
  PageStream characterOdd_{kFlashSectionCharacter, kPageBytes, starts_.character, kLinesPerPage, upper_};
  PageStream packet26_{kFlashSectionPacket26, kPageBytes, starts_.packet26, kLinesPerPage, pages_.packet26};
  // Banks 0 to 3 all map to program_, so their data continues one run of Program pages.
  PageStream* const byBank_[kHighestHexBank + 1] = {&program_,       &program_,      &program_, &program_,
                                                    &characterEven_, &characterOdd_, &packet26_};
  PageStream* target_ = nullptr;
};

}  // namespace

int BuildFlashDataPages(const RawRecordList& records, const FlashPageStarts& starts, FlashDataPages& pages) {
  FlashBanks banks(starts, pages);
  return WalkHexBanks(records, banks);
}

}  // namespace orvik::flash
