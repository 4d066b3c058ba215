/*
 * Helpers the COM client tests use to call methods by name through IDispatch, build the VARIANT
 * arguments those calls take, and read registration keys under HKEY_CLASSES_ROOT.
 */
#include "com_client.h"

#include <algorithm>

namespace orvik::test {

// Returns -1 on any failure, which InvokeMethod treats as an unknown name.
DISPID DispId(IDispatch* dispatch, const wchar_t* name) {
  DISPID id = -1;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  if (FAILED(dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return -1;
  return id;
}

HRESULT InvokeMethod(IDispatch* dispatch, const wchar_t* name, std::vector<VARIANT> args, VARIANT* result) {
  const DISPID id = DispId(dispatch, name);
  if (id == -1) return DISP_E_UNKNOWNNAME;
  // Invoke expects the arguments last one first, so {a, b, c} is passed as c, b, a.
  std::reverse(args.begin(), args.end());
  DISPPARAMS params{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
  // `result` is reset before the call, so it stays VT_EMPTY if the method returns nothing.
  VariantInit(result);
  UINT argError = 0;
  return dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result, nullptr,
                          &argError);
}

VARIANT IntArg(int value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

// The variant points into the caller's storage, which must outlive the call; the callee writes
// through it.
VARIANT ShortRefArg(short* value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I2 | VT_BYREF;
  v.piVal = value;
  return v;
}

VARIANT BstrRefArg(BSTR* value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR | VT_BYREF;
  v.pbstrVal = value;
  return v;
}

std::string ClassesRootValue(const std::string& key, const char* value) {
  char data[512] = {};
  LONG size = sizeof data;
  HKEY handle = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
    return std::string();
  DWORD type = 0;
  DWORD bytes = sizeof data;
  const LONG rc = RegQueryValueExA(handle, value, nullptr, &type, reinterpret_cast<BYTE*>(data), &bytes);
  RegCloseKey(handle);
  (void)size;
  // Anything the open or the query cannot deliver gives an empty string.
  return rc == ERROR_SUCCESS ? std::string(data) : std::string();
}

bool ClassesRootKeyExists(const std::string& key) {
  HKEY handle = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  RegCloseKey(handle);
  return true;
}

}  // namespace orvik::test
