#pragma once
// Small helpers of the ROM and ISP-class client tests.
#include <windows.h>
#include <ole2.h>

#include <string>
#include <vector>

namespace orvik::test {

// Creates the class of `progId` and asks it for `iid`.
template <class Interface>
HRESULT CreateByProgId(const wchar_t* progId, REFIID iid, Interface** out) {
  *out = nullptr;
  CLSID clsid{};
  const HRESULT hr = CLSIDFromProgID(progId, &clsid);
  if (FAILED(hr)) return hr;
  return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, reinterpret_cast<void**>(out));
}

// DISPID of a name through IDispatch::GetIDsOfNames (-1 when unknown).
DISPID DispId(IDispatch* dispatch, const wchar_t* name);

// Calls a method through IDispatch::Invoke with the arguments in call order (the helper
// reverses them); gives the HRESULT and the return value.
HRESULT InvokeMethod(IDispatch* dispatch, const wchar_t* name, std::vector<VARIANT> args, VARIANT* result);

VARIANT IntArg(int value);
VARIANT ShortRefArg(short* value);
VARIANT BstrRefArg(BSTR* value);

// The default value (or `value` name) of a key under HKEY_CLASSES_ROOT; empty when missing.
std::string ClassesRootValue(const std::string& key, const char* value = nullptr);
bool ClassesRootKeyExists(const std::string& key);

}  // namespace orvik::test
