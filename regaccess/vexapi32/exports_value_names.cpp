// Exports of value names, value ranges and default values.
#include <cstdlib>
#include <string>

#include "fault_guard.h"
#include "register_exports_support.h"
#include "simple_register.h"
#include "vexapi32_registers.h"

using namespace orvik::regaccess;

namespace {

// The decimal value of a token, kept in 32 bits.
int32_t DecimalToken(const std::string& text, size_t* pos) {
  while (*pos < text.size() && (text[*pos] == ' ' || text[*pos] == '\t')) ++*pos;
  // The token runs to the next space or tab, and *pos is left there for the next call: " 10  200"
  // gives 10 with pos 3, then 200 with pos 8.
  size_t end = *pos;
  while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
  std::string token = text.substr(*pos, end - *pos);
  *pos = end;
  // strtoll's result is cut to its low 32 bits, so "4294967295" gives -1; an empty or non-numeric
  // token gives 0.
  return static_cast<int32_t>(static_cast<uint32_t>(std::strtoll(token.c_str(), nullptr, 10)));
}

// The full range of a register's width (no range texts).
void FullRange(const CRegister* reg, int32_t* low, int32_t* high) {
  // Width 0 gives 0..0; signed width 8 gives -128..127, with widths above 32 treated as 32;
  // unsigned width 8 gives 0..255, and unsigned widths of 32 or more give a high of 0xFFFFFFFF,
  // which reads as -1.
  uint32_t w = reg->GetWidth();
  if (w == 0) {
    *low = *high = 0;
  } else if (reg->TestSigned()) {
    uint32_t bits = w > 32 ? 32 : w;
    *low = static_cast<int32_t>(bits == 32 ? 0x80000000u : 0u - (1u << (bits - 1)));
    *high = static_cast<int32_t>(bits == 32 ? 0x7FFFFFFFu : (1u << (bits - 1)) - 1u);
  } else {
    *low = 0;
    *high = static_cast<int32_t>(w >= 32 ? 0xFFFFFFFFu : (1u << w) - 1u);
  }
}

bool HasRangeText(const CRegister* reg, int32_t index) {
  // Only indexes that fit in 16 bits can name a range text.
  return index >= 0 && index <= 0xFFFF && reg->GetRangeText(static_cast<uint16_t>(index)) != nullptr;
}

}  // namespace

namespace orvik::regaccess {

int IterateRangesOf(const RegisterRef& r, int* index, int* low, int* high) {
  int32_t i = *index;
  // With range texts, index i reads text i's first two numbers and advances; with no text 0, index
  // 0 reports the full width range and stays 0; any other index without a text resets to 0 and
  // leaves low and high untouched.
  if (HasRangeText(r.reg, i)) {
    const std::string& text = *r.reg->GetRangeText(static_cast<uint16_t>(i));
    size_t pos = 0;
    *low = DecimalToken(text, &pos);
    *high = DecimalToken(text, &pos);
    i = i + 1;
  } else if (i == 0) {
    int32_t lo = 0, hi = 0;
    FullRange(r.reg, &lo, &hi);
    *low = lo;
    *high = hi;
  } else {
    i = 0;
  }
  // The index drops back to 0 once the next text is missing, so texts 0 and 1 give index 1 and
  // then 0, ending the walk.
  if (i != 0 && !HasRangeText(r.reg, i)) i = 0;
  *index = i;
  return kNoError;
}

}  // namespace orvik::regaccess

extern "C" {

void WINAPI ValueListReset(VexRegisterHandle handle) {
  GuardedVoid([&] {
    if (RegisterRef r = RegisterOfHandle(handle)) r.reg->ResetValueNames();
  });
}

int WINAPI HasListValue(VexRegisterHandle handle) {
  return Guarded<int>(0, [&] {
    RegisterRef r = CheckedRegister(handle);
    return r && r.reg->HasMoreValueNames() ? 1 : 0;
  });
}

const char* WINAPI GetListValue(VexRegisterHandle handle, int* number) {
  return Guarded<const char*>("", [&]() -> const char* {
    RegisterRef r = RegisterOfHandle(handle);
    if (!r) return "";
    int32_t n = 0;
    // `number` is written only when a name comes back.
    const std::string* name = r.reg->NextValueName(&n);
    if (name == nullptr) return "";
    if (number != nullptr) *number = n;
    return name->c_str();
  });
}

int WINAPI GetNumericValue(VexRegisterHandle handle, const char* valueName) {
  return Guarded<int>(0, [&] {
    RegisterRef r = CheckedRegister(handle);
    // An unknown register or a null name gives 0.
    return r && valueName != nullptr ? r.reg->FindValueNumber(valueName) : 0;
  });
}

int WINAPI IterateRanges(VexRegisterHandle handle, int* index, int* low, int* high) {
  int result = kInvalidParameter;
  // CatchFaults is used directly so that the unknown-register case can both zero *index and choose
  // its own status; a fault or escaping exception returns kInvalidParameter.
  if (!CatchFaults([&] {
        RegisterRef r = CheckedRegister(handle);
        if (!r) {
          if (index != nullptr) *index = 0;
          result = kUnknownRegister;
          return;
        }
        // Pointers are checked after the register, so an unknown register wins over null
        // arguments.
        if (index == nullptr || low == nullptr || high == nullptr) {
          result = kInvalidParameter;
          return;
        }
        result = IterateRangesOf(r, index, low, high);
      }))
    return kInvalidParameter;
  return result;
}

int WINAPI GetDefaultValue(VexRegisterHandle handle) {
  return Guarded<int>(0, [&] {
    RegisterRef r = CheckedRegister(handle);
    return r ? r.reg->GetDefaultValue() : 0;
  });
}

int WINAPI HasDefaultValue(VexRegisterHandle handle) {
  return Guarded<int>(0, [&] {
    RegisterRef r = RegisterOfHandle(handle);
    if (!r) return 0;
    // A default counts as present when the flag is set or the value is not -1, so a default of -1
    // without the flag reports none.
    return (r.reg->GetFlags() & RegisterFlag::kHasDefault) || r.reg->GetDefaultValue() != -1 ? 1 : 0;
  });
}

}  // extern "C"
