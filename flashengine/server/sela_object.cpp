/*
 * Answers QueryInterface for the Sela object: IUnknown, IDispatch and IGeneric give the generic
 * part, ISelaIII and ISelaZenth their own parts, and each success adds one reference.
 */
#include "sela_object.h"

namespace orvik::flash {

HRESULT SelaObject::QueryInterfaceOf(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IGeneric)) {
    *out = static_cast<IGeneric*>(&generic_);
  } else if (IsEqualIID(riid, IID_ISelaIII)) {
    *out = static_cast<ISelaIII*>(&selaIII_);
  } else if (IsEqualIID(riid, IID_ISelaZenth)) {
    *out = static_cast<ISelaZenth*>(&selaZenth_);
  } else {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  AddRefOf();
  return S_OK;
}

}  // namespace orvik::flash
