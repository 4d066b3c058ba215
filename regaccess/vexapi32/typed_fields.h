#pragma once
// The library's use of the typed field values of its text files ([Devices], [Communication],
// [Busmaster] and persistency entries); the syntax itself is the typed-field library's.
#include <cstdint>
#include <string>

namespace vexapi {

// Reads the first field as a quoted text of at most capacity - 1 characters and consumes
// it (any first field is consumed); false when it is not a text field.
bool TakeTextField(std::string& list, size_t capacity, std::string* text);
// Reads an integer field; `fallback` (and the list unchanged) for any other first field.
int32_t TakeIntField(std::string& list, int32_t fallback);
// Reads a byte field of at most `capacity` bytes; the count read, 0 when not a byte field.
int TakeBytesField(std::string& list, uint8_t* bytes, int capacity);
// One byte field as the library writes it: "bNN XX XX, ".
std::string FormatBytes(const uint8_t* bytes, int count);

}  // namespace vexapi
