#pragma once
// Calls members of outside automation objects by name, as a late-bound caller does (the
// scripting object at start-up, the bus-properties component of the I2C configuration, the
// file-system object of the file helpers).
#include <windows.h>
#include <oaidl.h>

#include <initializer_list>
#include <string>

namespace orvik::frontend {

// One argument of a call: a text or a 32-bit number, written as a plain value at the call.
class LateArgument {
 public:
  LateArgument(const wchar_t* text);
  LateArgument(const std::wstring& text) : LateArgument(text.c_str()) {}
  LateArgument(int number);
  ~LateArgument() { VariantClear(&value_); }
  LateArgument(const LateArgument&) = delete;
  LateArgument& operator=(const LateArgument&) = delete;
  const VARIANT& Value() const { return value_; }

 private:
  VARIANT value_;
};

// Calls `member` of `object` with the arguments in their written order, invoked with the
// kind that the object's type information declares: a member declared as a property put is
// set to the argument, a property without arguments is read, a method is called with the
// arguments. An object without type information has every member called as a method. The
// call's value goes into `result` when one is given (the caller clears it). Throws
// ComFailure named "<objectName>.<member>" when the name is unknown or the call fails.
void CallByName(IDispatch* object, const std::wstring& objectName, const wchar_t* member,
                std::initializer_list<LateArgument> arguments = {}, VARIANT* result = nullptr);

}  // namespace orvik::frontend
