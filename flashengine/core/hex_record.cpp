/*
 * Classifies and decodes raw Intel-HEX records. HexRecordType and HexRecordIsComplete read only
 * the count and type bytes. HexRecord::Fill copies a record's data or extended address value into
 * the object and keeps its other fields from earlier calls.
 */
#include "hex_record.h"

#include "flash_error_number.h"
#include "logger.h"

namespace orvik::flash {

int32_t HexRecordType(const RawRecord& record) {
  // With fewer than 4 bytes there is no type byte; this case logs nothing.
  if (record.size() < 4) return kHexRecordUnsupported;
  switch (record[3]) {
    case kHexRecordData:
    case kHexRecordEndOfFile:
    case kHexRecordExtendedSegment:
    case kHexRecordExtendedLinear:
      return record[3];
    default:
      Logger::Log(kLogError, "Unknown Record type");
      return kHexRecordUnsupported;
  }
}

bool HexRecordIsComplete(const RawRecord& record) {
  if (record.size() < kHexRecordFrameBytes) return false;
  switch (record[3]) {
    case kHexRecordData:
      // Example: a count of 3 needs at least 8 bytes.
      return record.size() >= kHexRecordFrameBytes + record[0];
    case kHexRecordExtendedSegment:
    case kHexRecordExtendedLinear:
      return record.size() >= kHexRecordFrameBytes + 2;
    default:
      // End-of-file and unknown types need only the frame.
      return true;
  }
}

int HexRecord::Fill(int32_t type, const RawRecord& record) {
  // Cleared for every type, so an extended address or end-of-file record carries no data over from
  // the record before.
  data_.clear();
  switch (type) {
    case kHexRecordData: {
      if (record.size() < kHexRecordFrameBytes) break;
      byteCount_ = record[0];
      address_ = static_cast<uint16_t>(record[1] << 8 | record[2]);
      const size_t checksumIndex = record.size() - 1;
      for (size_t i = 0; i < byteCount_; ++i) {
        // Data bytes must lie before the last byte, the checksum. With a count of 2 in a 6-byte
        // record, i = 1 gives 4 + 1 = 5, the checksum index, and fails.
        if (4 + i >= checksumIndex) {
          Logger::Log(kLogError, "Error filling Record data...");
          data_.clear();
          return flash_error::kHexFileParse;
        }
        data_.push_back(record[4 + i]);
      }
      return flash_error::kNone;
    }
    case kHexRecordExtendedSegment:
    case kHexRecordExtendedLinear: {
      if (record.size() < kHexRecordFrameBytes + 2) break;
      byteCount_ = record[0];
      const uint16_t value = static_cast<uint16_t>(record[4] << 8 | record[5]);
      (type == kHexRecordExtendedLinear ? extendedLinear_ : extendedSegment_) = value;
      return flash_error::kNone;
    }
    default:
      Logger::Log(kLogError, "Unable to fill data for an unsupported Record type");
      return flash_error::kNone;
  }
  Logger::Log(kLogError, "Error filling Record data...");
  return flash_error::kHexFileParse;
}

}  // namespace orvik::flash
