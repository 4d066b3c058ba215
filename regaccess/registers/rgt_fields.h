#pragma once
// The typed-field calls of register files, in the shape the
// register model uses them (over the typed field values library).
#include <cstdint>
#include <string>

namespace rgt {
// True when the first field is an `i` field.
bool FirstIsInt(const std::string& fields);
// The integer of a first `i` field (consumed); the default otherwise (text unchanged).
int32_t ReadInt(std::string& fields, int32_t def);
// The text of a first `s` field, at most capacity - 1 characters; always consumes the first
// field; "" when it is not an `s` field.  *wasText tells whether it was one.
std::string ReadText(std::string& fields, int32_t capacity, bool* wasText = nullptr);
}  // namespace rgt
