#pragma once
// The selected Intel-HEX file of a device object and its reader.  The reader turns each
// line that starts with ":" into a raw record and checks it: its hex digits, its length
// against its type, its checksum, and that a data record continues the data record before
// it.  It stops at the end of the first failing line; the records read so far (the failing
// one included) stay in the caller's list.
#include <istream>
#include <string>

#include "hex_record.h"

namespace orvik::flash {

class HexFile {
 public:
  const std::string& Path() const { return path_; }
  void SetPath(const std::string& path) { path_ = path; }

  // Reads the file at the path: 0, 22 (cannot be opened) or 23 (a bad line).
  int Read(RawRecordList& records) const;
  // The same over any text stream (0 or 23).
  static int ReadStream(std::istream& in, RawRecordList& records);

  // All bytes of the record add up to 0 modulo 256 (false for an empty record).
  static bool IsChecksumValid(const RawRecord& record);
  // Passes unless both are data records and the previous one's address plus its count
  // (16-bit) is not the current one's address.
  static bool IsSuccessive(const RawRecord& current, const RawRecord& previous);

 private:
  std::string path_;
};

}  // namespace orvik::flash
