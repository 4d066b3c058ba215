#pragma once
// Binding a bus library's functions by name from a table.
#include <windows.h>

namespace orvik::regaccess {

enum class Need { kCalled, kOptional, kLookedUpOnly };

struct FunctionSlot {
  const char* name;
  FARPROC* entry;  // where the address goes
  Need need;
};

// Looks up every slot; false when a function that is called without a presence test is
// missing (the load then counts as failed: no null pointer is ever called).
template <size_t N>
bool BindFunctions(HMODULE module, const FunctionSlot (&slots)[N]) {
  bool complete = true;
  for (const FunctionSlot& slot : slots) {
    *slot.entry = GetProcAddress(module, slot.name);
    if (*slot.entry == nullptr && slot.need == Need::kCalled) complete = false;
  }
  return complete;
}

}  // namespace orvik::regaccess
