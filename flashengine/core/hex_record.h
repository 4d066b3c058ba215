#pragma once
// One Intel-HEX record: the raw bytes of a line (count, address high, address low, type,
// data, checksum) and its decoded form.  The page builders fill one HexRecord again and
// again, so an extended-address record's value stays until the next record of its kind.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvik::flash {

using RawRecord = std::vector<uint8_t>;
using RawRecordList = std::vector<RawRecord>;

enum HexRecordKind : int32_t {
  kHexRecordUnsupported = -1,
  kHexRecordData = 0,
  kHexRecordEndOfFile = 1,
  kHexRecordExtendedSegment = 2,
  kHexRecordExtendedLinear = 4,
};

// Bytes of a record around its data: count, two address bytes, type, checksum.
constexpr std::size_t kHexRecordFrameBytes = 5;

// -1 for a record of fewer than 4 bytes (no log line) and for any type but 0, 1, 2, 4
// ("Unknown Record type").
int32_t HexRecordType(const RawRecord& record);

// Whether the record holds every byte its type needs: the frame, the counted data bytes
// of a data record, the two value bytes of an extended-address record.
bool HexRecordIsComplete(const RawRecord& record);

class HexRecord {
 public:
  // 0, or 23 when the record lacks bytes its type needs ("Error filling Record data...").
  // Other types (end of file, unsupported) log "Unable to fill data for an unsupported
  // Record type" and give 0 with the fields other than the data unchanged.
  int Fill(int32_t type, const RawRecord& record);

  uint8_t ByteCount() const { return byteCount_; }
  uint16_t Address() const { return address_; }
  const std::vector<uint8_t>& Data() const { return data_; }
  uint16_t ExtendedLinearValue() const { return extendedLinear_; }
  uint16_t ExtendedSegmentValue() const { return extendedSegment_; }

 private:
  uint8_t byteCount_ = 0;
  uint16_t address_ = 0;
  std::vector<uint8_t> data_;
  uint16_t extendedLinear_ = 0;
  uint16_t extendedSegment_ = 0;
};

}  // namespace orvik::flash
