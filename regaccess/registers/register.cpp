/*
 * Holds the out-of-line parts of the register base: looking up and stepping through the value
 * names with a stored iterator, and the checked casts to the simple or composite class, which are
 * correct only as long as IsComposite answers truly for each subclass.
 */
#include "register.h"

#include <utility>

#include "composite_register.h"
#include "simple_register.h"

namespace orvik::regaccess {

CRegister::CRegister(uint16_t id, std::string name, uint32_t flags, int32_t defaultValue)
    : id_(id), name_(std::move(name)), flags_(flags), defaultValue_(defaultValue) {}

int32_t CRegister::FindValueNumber(const std::string& name) const {
  const int32_t* number = values_.Find(name);
  return number ? *number : 0;
}

// Returns null before ResetValueNames has set the iterator and after the last name; otherwise
// gives the entry's name and, when number is not null, its number.
const std::string* CRegister::NextValueName(int32_t* number) {
  if (!HasMoreValueNames()) return nullptr;
  const auto& entry = **valueIter_;
  ++*valueIter_;
  if (number) *number = entry.second;
  return &entry.first;
}

CSimpleRegister* CRegister::AsSimple() {
  return IsComposite() ? nullptr : static_cast<CSimpleRegister*>(this);
}

const CSimpleRegister* CRegister::AsSimple() const {
  return IsComposite() ? nullptr : static_cast<const CSimpleRegister*>(this);
}

CCompositeRegister* CRegister::AsComposite() {
  return IsComposite() ? static_cast<CCompositeRegister*>(this) : nullptr;
}

const CCompositeRegister* CRegister::AsComposite() const {
  return IsComposite() ? static_cast<const CCompositeRegister*>(this) : nullptr;
}

}  // namespace orvik::regaccess
