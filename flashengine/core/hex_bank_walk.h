#pragma once
// The walk from the records of a HEX file to the banks of a device's memory, the same for
// both families' page builders: the latest extended address record (type 2 or 4 alike)
// selects a bank 0..6, each data record's bytes go to the selected bank, and the first
// end-of-file record ends the walk (everything after it is ignored); records of other
// types start nothing.  Data before any extended address record and banks above 6 are
// errors (23), with the same log lines for both families.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hex_record.h"

namespace orvik::flash {

constexpr std::uint32_t kHighestHexBank = 6;

// What a page builder does at each step of the walk.
class HexBankSink {
 public:
  virtual ~HexBankSink() = default;

  // An extended address record selects `bank` (0..6); `previous` is the bank it selected
  // before, -1 before the first one.
  virtual void SelectBank(std::int64_t previous, std::uint32_t bank) = 0;
  // A data record's bytes, for the selected bank.
  virtual void Append(const std::vector<std::uint8_t>& bytes) = 0;
  // The end-of-file record: finishes the pages; 0 or 23 (logged).
  virtual int EndOfFile() = 0;
  // The records ended without an end-of-file record: finishes what stands without one and
  // tells whether Character data is left (it is built only at the end-of-file record).
  virtual bool CharacterLeftWithoutEndOfFile() = 0;
};

// 0, or 23 (logged): a bank above 6, data before any bank, a record that lacks bytes,
// Character data without an end-of-file record, or the sink's own failure at the end.
int WalkHexBanks(const RawRecordList& records, HexBankSink& sink);

// The start of both families' Character post-processing: logs it, and compares the sizes
// of the lower and upper halves (pages or bytes, as the family counts them).  0 when they
// are equal, else 23 (logged).
int StartCharacterPostProcessing(std::size_t lowerSize, std::size_t upperSize);

}  // namespace orvik::flash
