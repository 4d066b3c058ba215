/*
 * Drives a page builder through a HEX file's records. WalkHexBanks decodes each record into one
 * reused HexRecord and calls the sink's SelectBank, Append and EndOfFile in file order.
 * StartCharacterPostProcessing is the shared first check of the Character post-processing. The
 * walk's only state is the bank selected last, which a data record needs before it can be
 * appended.
 */
#include "hex_bank_walk.h"

#include "flash_error_number.h"
#include "logger.h"

namespace orvik::flash {

int WalkHexBanks(const RawRecordList& records, HexBankSink& sink) {
  Logger::Log(kLogDetail, "Constructing the datapages...");
  HexRecord record;
  // -1 means no extended address record has come yet; the first SelectBank receives it as
  // `previous`.
  std::int64_t bank = -1;
  for (std::size_t index = 0; index < records.size(); ++index) {
    const RawRecord& raw = records[index];
    const std::int32_t type = HexRecordType(raw);
    if (type == kHexRecordEndOfFile) return sink.EndOfFile();  // the rest of the file is ignored
    // Fill runs for every record before the end-of-file record, including unsupported types, which
    // log, give 0 and then start nothing below.
    const int filled = record.Fill(type, raw);
    if (filled != flash_error::kNone) return filled;
    if (type == kHexRecordExtendedLinear || type == kHexRecordExtendedSegment) {
      const std::uint32_t value =
          type == kHexRecordExtendedLinear ? record.ExtendedLinearValue() : record.ExtendedSegmentValue();
      // The value is the record's two value bytes read as 16 bits: :020000040001F9 gives 1, which
      // lies within 0..6.
      if (value > kHighestHexBank) {
        Logger::Log(kLogError,
                    "Constructing the datapages failed because record %u selects bank %u (0 to 6 are known).",
                    static_cast<unsigned>(index + 1), value);
        return flash_error::kHexFileParse;
      }
      // The sink learns the old bank before `bank` is overwritten.
      sink.SelectBank(bank, value);
      bank = value;
    } else if (type == kHexRecordData) {
      if (bank < 0) {
        Logger::Log(kLogError,
                    "Constructing the datapages failed because data record %u comes before any extended "
                    "address record.",
                    static_cast<unsigned>(index + 1));
        return flash_error::kHexFileParse;
      }
      sink.Append(record.Data());
    }
  }
  // Reached only when the records ran out without an end-of-file record.
  if (sink.CharacterLeftWithoutEndOfFile()) {
    Logger::Log(kLogError,
                "Constructing the datapages failed because the Character data has no end-of-file record.");
    return flash_error::kHexFileParse;
  }
  return flash_error::kNone;
}

int StartCharacterPostProcessing(std::size_t lowerSize, std::size_t upperSize) {
  Logger::Log(kLogDetail, "Post processing the Character data pages...");
  // The halves must match exactly; any difference, however small, is an error.
  if (lowerSize != upperSize) {
    Logger::Log(
        kLogError,
        "Post Processing error occured caused by different number of lower and upper Character pages");
    return flash_error::kHexFileParse;
  }
  return flash_error::kNone;
}

}  // namespace orvik::flash
