/*
 * Reads an Intel-HEX text into raw byte records. Read opens the file and hands the stream to
 * ReadStream. ReadStream converts each ':' line with FlashUtil::HexToBytes and checks it with
 * IsChecksumValid, HexRecordIsComplete and IsSuccessive against the record before it. A failing
 * check sets 23, and the loop ends after that line.
 */
#include "hex_file.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "flash_error_number.h"
#include "flash_util.h"
#include "logger.h"

namespace orvik::flash {

namespace {

void TrimTrailingSpace(std::string& text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
}

}  // namespace

int HexFile::Read(RawRecordList& records) const {
  Logger::Log(kLogDetail, "Reading the hexfile...");
  std::ifstream in(path_, std::ios::binary);
  if (!in) {
    Logger::Log(kLogError, "Unable to read the Hexfile: %s", path_.c_str());
    return flash_error::kHexFileOpen;
  }
  return ReadStream(in, records);
}

int HexFile::ReadStream(std::istream& in, RawRecordList& records) {
  int result = flash_error::kNone;
  int lineNumber = 0;
  std::string line;
  while (result == flash_error::kNone && std::getline(in, line)) {
    ++lineNumber;
    // Lines not starting with ':' are skipped and make no record, but lineNumber still counts
    // them, so the logged line numbers match the file.
    if (line.empty() || line[0] != ':') continue;
    line.erase(std::remove(line.begin(), line.end(), ':'), line.end());
    // Binary mode leaves the '\r' of a CRLF line in place; trimming it keeps the digit count even
    // for HexToBytes.
    TrimTrailingSpace(line);
    // The record is added before conversion, so a failing line stays in the list; after a failed
    // HexToBytes it stays empty.
    records.emplace_back();
    RawRecord& record = records.back();
    if (FlashUtil::HexToBytes(line, record) != flash_error::kNone) {
      Logger::Log(kLogError, "Reading the hexfile failed because string %s cannot be converted correctly.",
                  line.c_str());
      result = flash_error::kHexFileParse;
      continue;
    }
    if (!IsChecksumValid(record)) {
      Logger::Log(kLogError, "Reading the hexfile failed because the CRC at line %d is incorrect.",
                  lineNumber);
      result = flash_error::kHexFileParse;
    } else if (!HexRecordIsComplete(record)) {
      Logger::Log(kLogError,
                  "Reading the hexfile failed because the record at line %d is too short for its type.",
                  lineNumber);
      result = flash_error::kHexFileParse;
      // Skips the continuity check, which reads the address bytes of the current record.
      continue;  // a short record is never read further
    }
    if (records.size() > 1 && !IsSuccessive(record, records[records.size() - 2])) {
      Logger::Log(kLogError,
                  "Reading the hexfile failed because the startaddress at line %d is not successive.",
                  lineNumber);
      result = flash_error::kHexFileParse;
    }
  }
  return result;
}

// Example: 01 00 00 00 41 BE sums to 0x100, which is 0 modulo 256.
bool HexFile::IsChecksumValid(const RawRecord& record) {
  if (record.empty()) return false;
  uint8_t sum = 0;
  for (size_t i = 0; i + 1 < record.size(); ++i) sum = static_cast<uint8_t>(sum + record[i]);
  return static_cast<uint8_t>(sum + record.back()) == 0;
}

bool HexFile::IsSuccessive(const RawRecord& current, const RawRecord& previous) {
  // Any non-data record between two data records passes, so an extended address record restarts
  // the chain of addresses.
  if (HexRecordType(previous) != kHexRecordData || HexRecordType(current) != kHexRecordData) return true;
  const uint16_t previousAddress = static_cast<uint16_t>(previous[1] << 8 | previous[2]);
  const uint16_t currentAddress = static_cast<uint16_t>(current[1] << 8 | current[2]);
  // The addition is 16-bit: a record of 0x10 bytes at 0xFFF0 is continued at 0x0000.
  return static_cast<uint16_t>(previousAddress + previous[0]) == currentAddress;
}

}  // namespace orvik::flash
