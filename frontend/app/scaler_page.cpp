// The scaler page ("Scaler Memory"): its type list and its layout. Its commands are in
// scaler_run.cpp.
#include <windows.h>
#include <commctrl.h>

#include "control_ids.h"
#include "main_window.h"
#include "text_convert.h"

namespace orvik::frontend {

void MainWindow::FillScalerTypes() {
  HWND list = Item(kScalerType);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  for (const char* type : ScalerTypes())
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(type).c_str()));
  SendMessageW(list, CB_SETCURSEL, 0, 0);
  SelectScalerChannel(1);
  SetText(kArdoElapsedTimeResult, L"");
}

void MainWindow::EnableScalerButtons(bool enabled) {
  Enable(kArdoBrowse, enabled);
  Enable(kArdoAutoExec, enabled);
}

void MainWindow::LayoutScalerPage() {
  EnableScalerButtons(true);
  EnableFlashButtons(false);
  Show(kPicOK1, false);
  Show(kPicNG1, false);
  Show(kISPStatus1, true);
  SetWindowTextW(Item(kISPStatus1), L"");
  ResetScalerResults();
  SetText(kArdoElapsedTimeResult, L"");
  const bool enabled = scalerHexLoaded_;
  if (enabled) {
    ShowStatusText("__MSG_UI__Press Auto Execute to start Erase / Write process.");
  } else {
    ShowStatusText("__MSG_UI__Load .hex file to program flashes.");
    SetScalerFileText(L"No data loaded.");
  }
  for (int id : {kArdoAutoExec, kArdoChannelFrame, kArdoChannelDirect, kArdoChannelLoader})
    Enable(id, enabled);
}

}  // namespace orvik::frontend
