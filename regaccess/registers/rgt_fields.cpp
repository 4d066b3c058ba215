/*
 * Thin wrappers that give the typed-field readers the register model's shape; ReadText turns the
 * reader's result into an optional was-text flag.
 */
#include "rgt_fields.h"

#include "field_readers.h"
#include "field_syntax.h"

namespace rgt {

bool FirstIsInt(const std::string& fields) {
  return GetFieldType(fields) == FieldType::kInt;
}

int32_t ReadInt(std::string& fields, int32_t def) {
  return ReadIntField(fields, def);
}

std::string ReadText(std::string& fields, int32_t capacity, bool* wasText) {
  std::string value;
  int read = ReadStringField(fields, value, capacity);
  if (wasText) *wasText = read == 1;
  return value;
}

}  // namespace rgt
