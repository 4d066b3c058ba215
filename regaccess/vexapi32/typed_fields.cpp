/*
 * Thin wrappers that pass the library's text-file code through to the typed-field library's
 * readers and formatter, with one shared format buffer for byte fields.
 */
#include "typed_fields.h"

#include "field_format.h"
#include "field_readers.h"
#include "field_syntax.h"

namespace vexapi {

bool TakeTextField(std::string& list, size_t capacity, std::string* text) {
  // Succeeds only when the reader returns exactly 1; the capacity is narrowed to int for the
  // reader.
  return ReadStringField(list, *text, static_cast<int>(capacity)) == 1;
}

int32_t TakeIntField(std::string& list, int32_t fallback) {
  return ReadIntField(list, fallback);
}

int TakeBytesField(std::string& list, uint8_t* bytes, int capacity) {
  return ReadBytesField(list, bytes, capacity);
}

std::string FormatBytes(const uint8_t* bytes, int count) {
  // The library's one format buffer (the library runs on one thread).
  static FieldFormatBuffer buffer;
  // The buffer is static, so it is cleared on every call to keep an earlier field's text out of
  // the result.
  buffer.ClearFormatBuffer();
  return buffer.FormatBytesField(static_cast<size_t>(count), bytes);
}

}  // namespace vexapi
