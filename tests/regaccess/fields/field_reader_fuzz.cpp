// Walks any text with every reader until no field is left: each read must consume
// something or leave the text as it was, and nothing may be read outside the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "field_readers.h"
#include "field_syntax.h"

using orvik::regaccess::FieldType;
using orvik::regaccess::FindFieldStart;
using orvik::regaccess::GetFieldSize;
using orvik::regaccess::GetFieldType;
using orvik::regaccess::ReadBytesField;
using orvik::regaccess::ReadIntField;
using orvik::regaccess::ReadStringField;
using orvik::regaccess::RemoveFirstField;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int capacity = data[0] % 40;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (int step = 0; step < 10000 && FindFieldStart(text) >= 0; ++step) {
    const std::size_t before = text.size();
    GetFieldSize(text);
    std::uint8_t bytes[40];
    char buffer[40];
    switch (GetFieldType(text)) {
      case FieldType::kInt:
        ReadIntField(text, 0);
        break;
      case FieldType::kBytes:
        if (ReadBytesField(text, bytes, capacity) == 0) RemoveFirstField(text);
        break;
      default:
        ReadStringField(text, buffer, capacity);
        break;
    }
    if (text.size() >= before) std::abort();  // a field was left in place: no progress
  }
  return 0;
}
