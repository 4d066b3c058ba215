// The scaler page ("Scaler Memory"): its type list, its layout and its tab order. Its
// commands are in scaler_run.cpp.
#include <windows.h>
#include <commctrl.h>

#include "control_ids.h"
#include "main_window.h"
#include "text_convert.h"

namespace orvik::frontend {

namespace {

// Layout places in twips (page or frame coordinates).
constexpr int kLeftMargin = 240;
constexpr int kButtonWidth = 1575, kButtonHeight = 495;
constexpr int kBrowseBelowList = 350, kAutoExecBelowList = 950;
constexpr int kResultTextLeft = 850;
constexpr int kEraseResultTop = 360, kWriteResultTop = 950;
constexpr int kGap = 100;
constexpr int kStatusFrameWidth = 5735, kStatusFrameHeight = 3200;
constexpr int kLogTop = 360, kLogNarrower = 400, kLogLower = 1000;
constexpr int kElapsedBelowLog = 80;

}  // namespace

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

void MainWindow::PlaceScalerPage() {
  // The two buttons below the closed type list.
  const int listBottom = TwipsRect(kScalerType).bottom;
  Place(kArdoBrowse, kScalerPage, kLeftMargin, listBottom + kBrowseBelowList, kButtonWidth, kButtonHeight);
  Place(kArdoAutoExec, kScalerPage, kLeftMargin, listBottom + kAutoExecBelowList, kButtonWidth,
        kButtonHeight);
  // The result rows of the frame "General".
  PlaceAt(kArdoEraseResult, kLeftMargin, kEraseResultTop);
  PlaceAt(kArdoEraseResultText, kResultTextLeft, kEraseResultTop);
  PlaceAt(kArdoWriteResult, kLeftMargin, kWriteResultTop);
  PlaceAt(kArdoWriteResultText, kResultTextLeft, kWriteResultTop);
  // The frame "ISP status" below "General", on each page.
  const RECT general = TwipsRect(kArdoGeneralFrame);
  Place(kStatusFrame1, kScalerPage, general.left, general.bottom + kGap, kStatusFrameWidth,
        kStatusFrameHeight);
  const RECT deviceGeneral = TwipsRect(kGeneralFrame);
  PlaceAt(kStatusFrame0, deviceGeneral.left, deviceGeneral.bottom + kGap);
  // The status log inside it, the pictures on the log, the elapsed time below the log.
  const int logWidth = kStatusFrameWidth - kLogNarrower, logHeight = kStatusFrameHeight - kLogLower;
  for (int id : {kISPStatus1, kPicOK1, kPicNG1})
    Place(id, kStatusFrame1, kLeftMargin, kLogTop, logWidth, logHeight);
  const int elapsedTop = kLogTop + logHeight + kElapsedBelowLog;
  for (int id : {kArdoElapsedTime, kArdoElapsedTimeResult}) PlaceAt(id, TwipsRect(id).left, elapsedTop);
  const RECT status = TwipsRect(kStatusFrame1);
  PlaceAt(kScalerFile, TwipsRect(kScalerFile).left, status.bottom + kGap);
}

void MainWindow::LayoutScalerPage() {
  EnableScalerButtons(true);
  EnableFlashButtons(false);
  PlaceScalerPage();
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
    SetLabelTextAndTip(kScalerFile, kNoDataLoaded);
  }
  for (int id : {kArdoAutoExec, kArdoChannelFrame, kArdoChannelDirect, kArdoChannelLoader})
    Enable(id, enabled);
  SetScalerTabOrder();
}

void MainWindow::SetScalerTabOrder() {
  SetTabOrder({kTabControl, kScalerType, kArdoBrowse, kArdoAutoExec, kArdoChannelLoader});
}

}  // namespace orvik::frontend
