// libFuzzer harness of the Intel-HEX reader: any text, read line by line, then every record
// typed and decoded as the page builders do.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "hex_file.h"
#include "logger.h"

using namespace orvik::flash;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool logging = (Logger::SetLevel(kLogLevelNormal), true);
  (void)logging;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  RawRecordList records;
  HexFile::ReadStream(in, records);
  HexRecord record;
  for (size_t i = 0; i < records.size(); ++i) {
    const int32_t type = HexRecordType(records[i]);
    HexRecordIsComplete(records[i]);
    HexFile::IsChecksumValid(records[i]);
    if (i > 0) HexFile::IsSuccessive(records[i], records[i - 1]);
    record.Fill(type, records[i]);
  }
  return 0;
}
