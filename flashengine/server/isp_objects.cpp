/*
 * Answers QueryInterface for both objects by handing out their one interface part for IUnknown,
 * IDispatch or the class's own IID and counting the reference on the object's identity; otherwise
 * it returns E_NOINTERFACE with a null result.
 */
#include "isp_objects.h"

namespace orvik::flash {

namespace {

template <class Interface>
HRESULT Answer(REFIID riid, REFIID own, Interface* part, comserver::ComIdentity& identity, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, own)) {
    *out = part;
    identity.AddRefOf();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

}  // namespace

HRESULT IspObject::QueryInterfaceOf(REFIID riid, void** out) {
  return Answer(riid, IID_IISP, static_cast<IISP*>(&isp_), *this, out);
}

HRESULT IspExtendedObject::QueryInterfaceOf(REFIID riid, void** out) {
  return Answer(riid, IID_IISPExtended, static_cast<IISPExtended*>(&ispExtended_), *this, out);
}

}  // namespace orvik::flash
