/*
 * Filters typed characters by swapping an edit control's window procedure. The filter and the
 * previous procedure are kept as window properties, which the replacement reads on each message.
 * The replacement puts everything back when the window is destroyed.
 */
#include "key_filter_edit.h"

#include "rules/bus_settings_text.h"

namespace orvik::busprops {

namespace {

constexpr const char* kFilterProperty = "OrvikKeyFilter";
constexpr const char* kEditProcProperty = "OrvikEditProc";

bool Passes(KeyFilter filter, int character) {
  switch (filter) {
    case KeyFilter::kDecimal:
      return BitrateKeyPasses(character);
    case KeyFilter::kHexadecimal:
      return SlaveAddressKeyPasses(character);
    case KeyFilter::kNone:
      break;
  }
  return true;
}

LRESULT CALLBACK FilteredEditProc(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
  const auto filter = static_cast<KeyFilter>(reinterpret_cast<INT_PTR>(GetPropA(box, kFilterProperty)));
  const auto edit = reinterpret_cast<WNDPROC>(GetPropA(box, kEditProcProperty));
  // A refused character is swallowed by returning 0 before the edit control sees it; every other
  // message passes on unchanged.
  if (message == WM_CHAR && !Passes(filter, static_cast<int>(wparam))) return 0;
  // WM_NCDESTROY is the window's last message, so the old procedure and both properties are
  // restored before the edit's own handling runs.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(edit));
    RemovePropA(box, kFilterProperty);
    RemovePropA(box, kEditProcProperty);
  }
  return CallWindowProcA(edit, box, message, wparam, lparam);
}

}  // namespace

void FilterKeys(HWND box, KeyFilter filter) {
  SetPropA(box, kFilterProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(filter)));
  // The current procedure is read before it is replaced, so FilteredEditProc can pass messages on
  // to it.
  SetPropA(box, kEditProcProperty, reinterpret_cast<HANDLE>(GetWindowLongPtrA(box, GWLP_WNDPROC)));
  SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FilteredEditProc));
}

}  // namespace orvik::busprops
