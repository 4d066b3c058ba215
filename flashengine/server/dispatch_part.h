/*
 * Forwards IUnknown on every interface part to one ComIdentity, so all parts share one reference
 * count and one QueryInterface. IDispatch is answered from the type information that GetTypeInfoOf
 * returns for the template's Id. Invoke passes this part, cast to its Interface, as the object
 * whose vtable the type information calls, so the derived class's method bodies run.
 */
#pragma once
// One dual interface of a COM object: IUnknown goes to the object, IDispatch to the type
// library (names and DISPIDs of FLASHLib), and the derived class implements the methods.

#include <windows.h>
#include <ole2.h>

#include "type_info_cache.h"

namespace orvik::flash {

// Identity of a COM object that owns several interface parts.
class ComIdentity {
 public:
  virtual HRESULT QueryInterfaceOf(REFIID riid, void** out) = 0;
  virtual ULONG AddRefOf() = 0;
  virtual ULONG ReleaseOf() = 0;

 protected:
  // A protected, non-virtual destructor: neither identities nor parts are deleted through these
  // base types, and the owning object ends their lives.
  ~ComIdentity() = default;
};

template <class Interface, TypeInfoId Id>
class DispatchPart : public Interface {
 public:
  explicit DispatchPart(ComIdentity& owner) : owner_(owner) {}
  DispatchPart(const DispatchPart&) = delete;
  DispatchPart& operator=(const DispatchPart&) = delete;

  STDMETHODIMP QueryInterface(REFIID riid, void** out) override { return owner_.QueryInterfaceOf(riid, out); }
  STDMETHODIMP_(ULONG) AddRef() override { return owner_.AddRefOf(); }
  STDMETHODIMP_(ULONG) Release() override { return owner_.ReleaseOf(); }

  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    ITypeInfo* info = nullptr;
    HRESULT hr = GetTypeInfoOf(Id, &info);
    if (FAILED(hr)) return hr;
    // The other methods use GetTypeInfoOf's pointer without releasing it, so the caller gets its
    // own reference here and must release it.
    info->AddRef();
    *out = info;
    return S_OK;
  }
  STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    // IDispatch reserves riid and requires IID_NULL; any other value is refused.
    if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    ITypeInfo* info = nullptr;
    HRESULT hr = GetTypeInfoOf(Id, &info);
    if (FAILED(hr)) return hr;
    return info->GetIDsOfNames(names, count, ids);
  }
  STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* exception, UINT* argError) override {
    if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    ITypeInfo* info = nullptr;
    HRESULT hr = GetTypeInfoOf(Id, &info);
    if (FAILED(hr)) return hr;
    return info->Invoke(static_cast<Interface*>(this), id, flags, params, result, exception, argError);
  }

 protected:
  ~DispatchPart() = default;
  ComIdentity& owner() { return owner_; }

 private:
  ComIdentity& owner_;
};

}  // namespace orvik::flash
