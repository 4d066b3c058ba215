#pragma once
// One dual interface of a COM object: IUnknown goes to the object that owns the part,
// IDispatch to the server's type library (names and DISPIDs through the cached type
// information of the interface), and the derived class implements the methods.
//
//   class ThingPart final : public comserver::DispatchPart<IThing> {
//    public:
//     explicit ThingPart(comserver::ComIdentity& owner) : DispatchPart(owner) {}
//     STDMETHODIMP Method(...) override;
//   };
//
// The interface's IID comes from `__uuidof(Interface)` (widl's headers declare it).

#include <windows.h>
#include <ole2.h>

#include "comserver/com_server.h"

namespace orvik::comserver {

// Identity of a COM object that owns one or more interface parts.
class ComIdentity {
 public:
  virtual HRESULT QueryInterfaceOf(REFIID riid, void** out) = 0;
  virtual ULONG AddRefOf() = 0;
  virtual ULONG ReleaseOf() = 0;

 protected:
  ~ComIdentity() = default;
};

template <class Interface>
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
    HRESULT hr = GetTypeInfoOf(__uuidof(Interface), &info);
    if (FAILED(hr)) return hr;
    info->AddRef();
    *out = info;
    return S_OK;
  }
  STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    ITypeInfo* info = nullptr;
    HRESULT hr = GetTypeInfoOf(__uuidof(Interface), &info);
    if (FAILED(hr)) return hr;
    return info->GetIDsOfNames(names, count, ids);
  }
  STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* exception, UINT* argError) override {
    if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    ITypeInfo* info = nullptr;
    HRESULT hr = GetTypeInfoOf(__uuidof(Interface), &info);
    if (FAILED(hr)) return hr;
    return info->Invoke(static_cast<Interface*>(this), id, flags, params, result, exception, argError);
  }

 protected:
  ~DispatchPart() = default;
  ComIdentity& Owner() { return owner_; }

 private:
  ComIdentity& owner_;
};

}  // namespace orvik::comserver
