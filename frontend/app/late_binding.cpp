#include "late_binding.h"

#include <vector>

#include "engine_bindings.h"
#include "text_convert.h"

namespace orvik::frontend {

namespace {

// The invoke kinds (INVOKE_FUNC, INVOKE_PROPERTYGET, ...) that the object's type
// information declares for the member, or'ed together; 0 when the object has none.
WORD DeclaredKinds(IDispatch* object, DISPID id) {
  UINT count = 0;
  ITypeInfo* info = nullptr;
  if (FAILED(object->GetTypeInfoCount(&count)) || count == 0 ||
      FAILED(object->GetTypeInfo(0, LOCALE_USER_DEFAULT, &info)) || !info)
    return 0;
  WORD kinds = 0;
  TYPEATTR* attributes = nullptr;
  if (SUCCEEDED(info->GetTypeAttr(&attributes))) {
    for (UINT i = 0; i < attributes->cFuncs; ++i) {
      FUNCDESC* function = nullptr;
      if (FAILED(info->GetFuncDesc(i, &function))) continue;
      if (function->memid == id) kinds |= static_cast<WORD>(function->invkind);
      info->ReleaseFuncDesc(function);
    }
    info->ReleaseTypeAttr(attributes);
  }
  info->Release();
  return kinds;
}

// The Invoke flag for a call with or without arguments. The INVOKE_ and DISPATCH_ values
// are the same numbers.
WORD CallKind(WORD declared, bool withArguments) {
  if (withArguments) {
    if (declared & INVOKE_PROPERTYPUT) return DISPATCH_PROPERTYPUT;
    if (declared & INVOKE_PROPERTYPUTREF) return DISPATCH_PROPERTYPUTREF;
  } else if (!(declared & INVOKE_FUNC) && (declared & INVOKE_PROPERTYGET)) {
    return DISPATCH_PROPERTYGET;
  }
  return DISPATCH_METHOD;
}

}  // namespace

LateArgument::LateArgument(const wchar_t* text) {
  VariantInit(&value_);
  V_VT(&value_) = VT_BSTR;
  V_BSTR(&value_) = SysAllocString(text);
}

LateArgument::LateArgument(int number) {
  VariantInit(&value_);
  V_VT(&value_) = VT_I4;
  V_I4(&value_) = number;
}

void CallByName(IDispatch* object, const std::wstring& objectName, const wchar_t* member,
                std::initializer_list<LateArgument> arguments, VARIANT* result) {
  const std::string what = Narrow(objectName) + "." + Narrow(member);
  DISPID id = 0;
  LPOLESTR name = const_cast<LPOLESTR>(member);
  HRESULT hr = object->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) throw ComFailure(what, hr);
  // Invoke takes the arguments last first; the values stay owned by the arguments.
  std::vector<VARIANT> values;
  for (auto it = arguments.end(); it != arguments.begin();) values.push_back((--it)->Value());
  const WORD kind = CallKind(DeclaredKinds(object, id), !values.empty());
  DISPID propertyValue = DISPID_PROPERTYPUT;
  DISPPARAMS params{values.data(), nullptr, static_cast<UINT>(values.size()), 0};
  if (kind == DISPATCH_PROPERTYPUT || kind == DISPATCH_PROPERTYPUTREF) {
    params.rgdispidNamedArgs = &propertyValue;
    params.cNamedArgs = 1;
  }
  VARIANT value;
  VariantInit(&value);
  hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, kind, &params, &value, nullptr, nullptr);
  if (FAILED(hr)) {
    VariantClear(&value);
    throw ComFailure(what, hr);
  }
  if (result)
    *result = value;
  else
    VariantClear(&value);
}

}  // namespace orvik::frontend
