/*
 * A COM object whose _Application properties collect what one showing of the dialog needs. Device
 * names and the addressing mode go straight to the calling thread's dialog, while rate, display
 * mode and captions wait in the object's fields until Show applies them. Show does nothing until
 * at least one device has been added, and it copies the dialog's rate back into the object
 * afterwards. Every entry point that can throw runs inside Guarded and returns an HRESULT instead
 * of throwing.
 */
#include "application_object.h"

#include <oleauto.h>

#include <new>

#include "i2c_parm.h"

namespace orvik::busprops {

namespace {

// A caller's text as the 8-bit text of the dialog and the register access library.
std::string AnsiOf(const BSTR* text) {
  // A null pointer, a null BSTR or a zero-length string all give an empty string.
  if (!text || !*text) return std::string();
  const int length = static_cast<int>(SysStringLen(*text));
  if (length == 0) return std::string();
  // The first call only measures the converted size in the process's ANSI code page; the second
  // call fills a buffer of exactly that size.
  const int size = WideCharToMultiByte(CP_ACP, 0, *text, length, nullptr, 0, nullptr, nullptr);
  std::string ansi(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, *text, length, &ansi[0], size, nullptr, nullptr);
  return ansi;
}

// Runs a member's body; no C++ exception leaves a COM method.
template <class Body>
HRESULT Guarded(Body body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace

ApplicationObject::ApplicationObject() {
  // A new object resets the thread's dialog to the seven-bit address factor, even though the
  // dialog itself outlives the object.
  ThreadI2CParm().SetSlaveAddressingMode(false);
}

HRESULT ApplicationObject::QueryInterfaceOf(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  // IUnknown, IDispatch and _Application all return the same part, and each successful query adds
  // a reference to the owning object.
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
      IsEqualIID(riid, IID__Application)) {
    *out = static_cast<_Application*>(&application_);
    AddRefOf();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP ApplicationPart::Show() {
  return Guarded([&] {
    // With no device added, Show succeeds without opening a window.
    if (!object_.devicesAdded_) return S_OK;
    I2CParm& dialog = ThreadI2CParm();
    dialog.SetRate(object_.repeatRate_);
    dialog.SetDisplayMode(object_.displayMode_);
    dialog.ShowModal(object_.caption_, object_.slaveCaption_);
    // The rate is read back whether the dialog ended with OK or Cancel; only OK changes it inside
    // the dialog.
    object_.repeatRate_ = dialog.Rate();
    return S_OK;
  });
}

STDMETHODIMP ApplicationPart::put_AddDevice(BSTR* name) {
  return Guarded([&] {
    ThreadI2CParm().AddDeviceName(AnsiOf(name));
    object_.devicesAdded_ = true;
    return S_OK;
  });
}

STDMETHODIMP ApplicationPart::put_RepeatRate(VARIANT* rate) {
  if (!rate) return E_POINTER;
  VARIANT value;
  VariantInit(&value);
  // Any type that converts to a 32-bit integer is accepted, so the string "250" stores 250; if the
  // conversion fails, its HRESULT is returned and the stored rate stays as it was.
  const HRESULT hr = VariantChangeType(&value, rate, 0, VT_I4);
  if (FAILED(hr)) return hr;
  object_.repeatRate_ = V_I4(&value);
  return S_OK;
}

STDMETHODIMP ApplicationPart::get_RepeatRate(VARIANT* rate) {
  if (!rate) return E_POINTER;
  VariantInit(rate);
  V_VT(rate) = VT_I4;
  V_I4(rate) = object_.repeatRate_;
  return S_OK;
}

STDMETHODIMP ApplicationPart::put_SlaveAddressingMode(VARIANT_BOOL* eightBit) {
  if (!eightBit) return E_POINTER;
  return Guarded([&] {
    ThreadI2CParm().SetSlaveAddressingMode(*eightBit != VARIANT_FALSE);
    return S_OK;
  });
}

STDMETHODIMP ApplicationPart::put_DisplayMode(short* mode) {
  if (!mode) return E_POINTER;
  // Stored only; it takes effect at the next Show.
  object_.displayMode_ = *mode;
  return S_OK;
}

STDMETHODIMP ApplicationPart::put_Caption(BSTR* caption) {
  return Guarded([&] {
    object_.caption_ = AnsiOf(caption);
    return S_OK;
  });
}

STDMETHODIMP ApplicationPart::put_SlaveCaption(BSTR* caption) {
  return Guarded([&] {
    object_.slaveCaption_ = AnsiOf(caption);
    return S_OK;
  });
}

}  // namespace orvik::busprops
