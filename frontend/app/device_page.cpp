// The device page ("SELA Memory"): device types, step choice, step view, the manual and
// automatic layouts and the tab order.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "control_ids.h"
#include "field_rules.h"
#include "main_window.h"
#include "text_convert.h"

namespace orvik::frontend {

namespace {

// kBlack = RGB(0, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Layout places in twips (page or frame coordinates).
constexpr int kFrameWidth = 5735;
// The general (results) frame moves right in the automatic layout to make room for the command
// column, which runs from 240 to at most 2440.
constexpr int kGeneralLeftManual = 240, kGeneralLeftAuto = 2500;
constexpr int kGeneralTop = 550, kGeneralHeight = 1250;
// The step frame sits below the general frame in the manual layout, and the manual status frame
// starts below both.
constexpr int kStepFrameHeight = 1350;
constexpr int kStatusHeightManual = 2175, kStatusHeightAuto = 3000;
constexpr int kGap = 100;
constexpr int kMargin = 240;  // left edge of the controls inside a frame
// Top of the Blank Check box inside the erase step's frame in the manual layout.
constexpr int kBlankCheckTopManual = 1080;
// The section result rows: the lower row of both layouts, the upper (erase) row and the
// headings of the automatic layout.
constexpr int kLowerRowManual = 930, kUpperRowAuto = 360, kLowerRowAuto = 950;
constexpr int kLabelHeight = 255;
constexpr int kCheckHeight = 240;  // keeps the Erase frame's bottom edge clear
// kLabelPad widens each measured text, and kColumnGap separates the four section columns.
constexpr int kLabelPad = 60, kColumnGap = 120;
// The result column's width is measured on this text, so every result label gets the same width.
constexpr wchar_t kWidestResult[] = L"Failed";

}  // namespace

// Refills the device list from DeviceTypes() and selects the default entry. It records that entry
// as the last index, so a first click on the same entry is not taken as a change. It then loads
// the engine's delay defaults for that entry.
void MainWindow::FillDeviceTypes() {
  HWND list = Item(kMcmType);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  for (const DeviceTypeEntry& entry : DeviceTypes())
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(entry.text).c_str()));
  SendMessageW(list, CB_SETCURSEL, kDefaultDeviceIndex, 0);
  lastDeviceListIndex_ = kDefaultDeviceIndex;
  engine_.GetDelayDefaults(kDefaultDeviceIndex);
}

// The index is recorded before the early return, so clicks made during start-up still set the base
// for the next comparison. Choosing the type already shown does nothing.
void MainWindow::OnDeviceTypeClick() {
  const int index = static_cast<int>(SendMessageW(Item(kMcmType), CB_GETCURSEL, 0, 0));
  const int previous = lastDeviceListIndex_;
  lastDeviceListIndex_ = index;
  if (!initialised_ || index == previous) return;
  SelectDeviceType(index);
  FillDelayDefaults();
}

// Switches the engine to the device type at a list index and brings the page into line: the step,
// the delay defaults, the loaded-data state and the LEDs. The busy state is set for the whole call
// and cleared on both the normal and the caught-failure path.
void MainWindow::SelectDeviceType(int index) {
  SetBusy(true, false);
  short result = kResultOk;
  try {
    // The engine sets its type before it reads the HEX file again, so every answer but
    // "no type" (and a failed call) means the engine now works with the new type: the page
    // follows it, dropping the loaded data unless the file was read again or there was none.
    result = engine_.SetMcmType(index);
    // Only OK and "no HEX to reload" keep the loaded data. Every other code, including "type not
    // set", drops the data and is reported once the page is updated.
    const bool dataKept = result == kResultOk || result == kResultNoHexToReload;
    if (!dataKept) DropLoadedData();
    // The engine refused the type. When there was an earlier type, the engine and the list go back
    // to it and the last index follows, so clicking the refused entry again counts as a change.
    // currentDevice_ stays as it was.
    if (result == kResultTypeNotSet) {
      const int previous = currentDevice_;
      if (initialised_ && previous != index) {
        engine_.SetMcmType(previous);
        SendMessageW(Item(kMcmType), CB_SETCURSEL, previous, 0);
        lastDeviceListIndex_ = previous;
      }
      RefreshStepView();
    } else {
      // currentDevice_ is set before RomFamily() is asked below.
      currentDevice_ = index;
      if (RomFamily()) includeTest_ = false;
      // Each family hides one step button (step 1 for ROM, step 4 for flash; see RefreshStepView),
      // so a step whose button is gone falls back to step 0.
      if ((RomFamily() && currentStep_ == 1) || (!RomFamily() && currentStep_ == 4)) currentStep_ = 0;
      SelectStep(currentStep_);
      engine_.GetDelayDefaults(index);
    }
    // Reported only after the page has followed the new or restored type.
    if (!dataKept) ReportEngineError(result);
  } catch (const ComFailure& failure) {
    if (!initialised_) throw;  // start-up has no trap of its own
    // -1 is not an engine code, so the LEDs show a failure without a communication error.
    result = -1;
    AppendStatusLog("__ERROR_UI__" + Narrow(DescribeComFailure(failure)));
  }
  SetBusy(false, false);
  // The communication LED follows the I2C read/write codes. The result LED follows the same two
  // codes that keep the data.
  const bool ok = result == kResultOk || result == kResultNoHexToReload;
  status_.SetLedsAfterRun(!IsCommError(result), ok);
}

// Marks the data as gone. In the automatic layout, the commands that need data are disabled, and
// OnDelayAutoClick then disables the Write delay box because dataLoaded_ is now false.
void MainWindow::DropLoadedData() {
  dataLoaded_ = false;
  if (AutoLayout()) {
    for (int id : {kAutoExec, kAlwaysEnterISP, kQuickErase, kDelayAuto, kAutoExecCycles}) Enable(id, false);
    OnDelayAutoClick();
  }
}

// The boxes run Enter ISP, Erase, Write, Verify, while the activities number Verify 2 and Write 3.
// So box 2 takes activity 3 and box 3 takes activity 2.
void MainWindow::FillDelayDefaults() {
  SetText(kDelayTime0 + 0, engine_.DefaultDelay(kActivityEnterIsp));
  SetText(kDelayTime0 + 1, engine_.DefaultDelay(kActivityErase));
  SetText(kDelayTime0 + 2, engine_.DefaultDelay(kActivityWrite));
  SetText(kDelayTime0 + 3, engine_.DefaultDelay(kActivityVerify));
}

void MainWindow::SelectStep(int step) {
  currentStep_ = step;
  HideStepFrames();
  if (!AutoLayout()) {
    // Manual layout only: the chosen step's frame goes right under the general frame. With the
    // general frame at top 550 and height 1250, its bottom is 1800, so the step frame's top is
    // 1900.
    const RECT general = TwipsRect(kGeneralFrame);
    Place(kSelectFrame0 + step, kDevicePage, general.left, general.bottom + kGap, kFrameWidth,
          kStepFrameHeight);
    Show(kSelectFrame0 + step, true);
  }
  RefreshStepView();
  SetFlashTabOrder();
}

// Hides all five step frames by moving them to x -10000, off the page, keeping each one's top and
// size. SelectStep then places only the chosen one back.
void MainWindow::HideStepFrames() {
  for (int i = 0; i < 5; ++i) {
    const RECT r = TwipsRect(kSelectFrame0 + i);
    Place(kSelectFrame0 + i, kDevicePage, -10000, r.top, r.right - r.left, r.bottom - r.top);
  }
}

// Case-insensitive search of the section list. An absent or empty text gives index 0, the first
// entry, which RefreshStepView fills with "All".
int MainWindow::FindSectionIndex(const std::wstring& text) const {
  HWND list = Item(kModeList);
  const int count = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    wchar_t entry[64] = {};
    SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(entry));
    if (lstrcmpiW(entry, text.c_str()) == 0) return i;
  }
  return 0;
}

// The selected section's text, or an empty string when nothing is selected (CB_GETCURSEL gives
// -1).
std::wstring MainWindow::SectionText() const {
  HWND list = Item(kModeList);
  const int index = static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0));
  if (index < 0) return std::wstring();
  wchar_t entry[64] = {};
  SendMessageW(list, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(entry));
  return entry;
}

// Rebuilds the step view after a step, type or layout change. It clears the log and busy time,
// resets the section results and sets the controls the device family allows.
void MainWindow::RefreshStepView() {
  SetWindowTextW(ActiveStatusLog(), L"");
  SetText(kBusyTime, L"");
  Show(kStatusFrame0, true);
  ResetRomStatus();
  // The MISR menu item is shown only for the flash family.
  SetMenuVisible(IDM_DELETE_MISR, !RomFamily());
  if (RomFamily()) {
    for (int id : {kBlankCheck, kAlwaysEnterISP, kQuickErase}) Enable(id, false);
  } else {
    Enable(kBlankCheck, true);
    if (dataLoaded_) {
      Enable(kAlwaysEnterISP, true);
      Enable(kQuickErase, true);
    }
  }
  SetText(kMilliSecLabel, RomFamily() ? L"usec" : L"msec");
  auto noData = [&] { SetLabelTextAndTip(kDataLoaded, kNoDataLoaded); };
  if (!AutoLayout()) {
    Show(kISPSelect0 + 4, RomFamily());
    Show(kISPSelect0 + 1, !RomFamily());
    // The section is read before the list is emptied, so the same section can be selected again
    // afterwards.
    std::wstring remembered = SectionText();
    HWND list = Item(kModeList);
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    // List order is All, Program, Character, PK26, then Test when includeTest_ is set, then Manual
    // when the step offers it. So Manual is entry 4 or 5.
    for (const wchar_t* section : {L"All", L"Program", L"Character", L"PK26"})
      SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(section));
    if (includeTest_) SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Test"));
    struct StepView {
      const char* text;
      bool manualOffered;
      bool listEnabled;
    };
    const bool flash = !RomFamily();
    // One view per step, indexed by currentStep_ 0 to 4. Each gives the status prompt, whether
    // Manual is added (flash family only, never for program or leave ISP) and whether the section
    // list can be used (for program, only once data is loaded).
    const StepView views[5] = {
        {"__MSG_UI__Press Send to enter ISP Mode.", flash, false},
        {"__MSG_UI__Select flash ROM to erase. When ready press Send.", flash, true},
        {dataLoaded_ ? "__MSG_UI__Select flash ROM to program. When ready press Send."
                     : "__MSG_UI__Load .hex file to program flashes.",
         false, dataLoaded_},
        {"__MSG_UI__Select flash to verify correct programming. When ready press Send.", flash, true},
        {"__MSG_UI__Press Send to leave ISP Mode.", false, false},
    };
    const StepView& view = views[currentStep_];
    ShowStatusText(view.text);
    if (view.manualOffered) SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Manual"));
    // With no earlier choice, enter and leave ISP start on All.
    if ((currentStep_ == 0 || currentStep_ == 4) && remembered.empty()) remembered = L"All";
    // Program offers no Manual, so a remembered Manual becomes All. Any other section the rebuilt
    // list lacks also falls to entry 0 in FindSectionIndex.
    if (currentStep_ == 2 && remembered == L"Manual") remembered = L"All";
    SendMessageW(list, CB_SETCURSEL, FindSectionIndex(remembered), 0);
    // Called after the section is selected, because it reads SectionText() to decide what Manual
    // shows.
    UpdateFieldVisibility();
    Enable(kModeList, view.listEnabled);
    if (currentStep_ == 2 && !dataLoaded_) noData();
  } else {
    // The automatic layout has no step frames; only the section rows and the prompt follow the
    // family and the data.
    ShowRomRows(RomFamily());
    if (dataLoaded_) {
      ShowStatusText("__MSG_UI__Press Auto Execute to start Erase / Write / Verify process");
    } else {
      ShowStatusText("__MSG_UI__Load .hex file to program flashes.");
      noData();
    }
  }
}

void MainWindow::ResetRomStatus() {
  SetRomStatus(3, 0, 0);
}

// In the automatic layout, entries 4 to 7 are the upper (erase) row and the two function labels
// are its headings. The ROM family hides both, and entry 7 appears only with includeTest_.
void MainWindow::ShowRomRows(bool romFamily) {
  const bool visible = !romFamily;
  for (int i = 4; i < 7; ++i) {
    Show(kRomNames0 + i, visible);
    Show(kRomStatus0 + i, visible);
  }
  if (includeTest_) {
    Show(kRomNames0 + 7, visible);
    Show(kRomStatus0 + 7, visible);
  }
  Show(kRomFunction0, visible);
  Show(kRomFunction0 + 1, visible);
}

void MainWindow::EnableFlashButtons(bool enabled) {
  Enable(kOpenFile, enabled);
  Enable(kAutoExec, enabled);
  for (int i = 0; i < 5; ++i) Enable(kISPSelect0 + i, enabled);
}

void MainWindow::ShowCyclesField(bool visible) {
  Show(kAutoExecCycles, visible);
  Show(kAutoExecCyclesLabel, visible);
}

// Box 2 is the Write box. It and its unit label can be used only when data is loaded and Delay
// Auto is ticked.
void MainWindow::OnDelayAutoClick() {
  const bool enabled = dataLoaded_ && Checked(kDelayAuto);
  Enable(kDelayTime0 + 2, enabled);
  Enable(kMilliSecLabel, enabled);
}

void MainWindow::PlaceResultColumns(int left, int lowerTop, int upperTop) {
  // Four columns, one a section: its name as wide as the name's text, its result as wide as
  // the widest result; the upper row's labels above the lower row's.
  const int resultWidth = TextWidth(kWidestResult) + kLabelPad;
  // Example: with a name 700 wide, "Failed" 600 wide and pads of 60, a column is 760 + 660 = 1420
  // wide and the next one starts 1540 to the right. Upper entry s + 4 shares the width of lower
  // entry s.
  int x = left;
  for (int s = 0; s < 4; ++s) {
    const int nameWidth = TextWidth(Text(kRomNames0 + s)) + kLabelPad;
    for (int i : {s, s + 4}) {
      const int top = i < 4 ? lowerTop : upperTop;
      Place(kRomNames0 + i, kGeneralFrame, x, top, nameWidth, kLabelHeight);
      Place(kRomStatus0 + i, kGeneralFrame, x + nameWidth, top, resultWidth, kLabelHeight);
    }
    x += nameWidth + resultWidth + kColumnGap;
  }
}

// Builds the manual layout: step buttons, Send and the section list become visible, automatic
// commands are hidden, and controls move into the general, step and status frames. layout_ is set
// to 1 before ResetRomStatus and SelectStep(0) rebuild the view, the results and the tab order.
void MainWindow::LayoutManualMode() {
  EnableFlashButtons(true);
  EnableScalerButtons(false);
  Show(kISPStatus0, true);
  Show(kPicOK0, false);
  Show(kPicNG0, false);
  SetMenuVisible(IDM_SETTINGS_ONE_KEY, false);
  SetMenuVisible(IDM_SETTINGS_RELOAD, false);
  for (int i = 0; i < 5; ++i) Show(kISPSelect0 + i, true);
  for (int id : {kISPSend, kModeList, kModeLabel, kDelayTimeLabel, kGeneralFrame}) Show(id, true);
  const int autoOnly[] = {kAutoExec,       kAlwaysEnterISP,      kQuickErase,   kDelayAuto,
                          kAutoExecCycles, kAutoExecCyclesLabel, kRomFunction0, kRomFunction0 + 1};
  for (int id : autoOnly) Show(id, false);
  Place(kGeneralFrame, kDevicePage, kGeneralLeftManual, kGeneralTop, kFrameWidth, kGeneralHeight);
  for (int i = 0; i < 4; ++i) {
    // All four delay boxes share one place; UpdateFieldVisibility shows only the current step's
    // box.
    Place(kDelayTime0 + i, kGeneralFrame, 3300, 540, 700, 315);
    Show(kDelayTime0 + i, true);
  }
  Place(kMilliSecLabel, kGeneralFrame, 3300 + 840, 540 + 90, 700, 255);
  Show(kMilliSecLabel, true);
  Enable(kMilliSecLabel, true);
  // Section result labels: the lower row only.
  PlaceResultColumns(kMargin, kLowerRowManual, kLowerRowManual);
  // Both rows were placed on the same top; hiding entries 4 to 7 leaves a single row.
  for (int i = 4; i < 8; ++i) {
    Show(kRomNames0 + i, false);
    Show(kRomStatus0 + i, false);
  }
  // Browse and the data label go into the program step's frame and Blank Check into the erase
  // step's frame, so each appears with its step.
  Place(kOpenFile, kSelectFrame0 + 2, 240, 360, 1215, 375);
  Place(kDataLoaded, kSelectFrame0 + 2, 240, 840, 5200, 255);
  Place(kBlankCheck, kSelectFrame0 + 1, kMargin, kBlankCheckTopManual, 3200, kCheckHeight);
  // 550 + 1250 + 100 + 1350 + 100 = 3350: below the general frame and the step frame, each
  // followed by a gap.
  const int statusTop = kGeneralTop + kGeneralHeight + kGap + kStepFrameHeight + kGap;
  Place(kStatusFrame0, kDevicePage, kGeneralLeftManual, statusTop, kFrameWidth, kStatusHeightManual);
  Place(kISPStatus0, kStatusFrame0, 240, 360, 5175, 1335);
  // The time labels sit below the log box, at 360 + 1335 + 105 = 1800, inside the 2175-high frame.
  Place(kWhichTime, kStatusFrame0, 240, 360 + 1335 + 105, 1100, 255);
  Place(kBusyTime, kStatusFrame0, 1400, 360 + 1335 + 105, 1500, 255);
  layout_ = 1;
  ResetRomStatus();
  SelectStep(0);
}

// Builds the automatic layout. Step controls and frames are hidden, a command column runs down the
// page's left edge with the results and status frames to its right, and the commands are enabled
// according to data and family.
void MainWindow::LayoutAutoMode() {
  EnableFlashButtons(true);
  EnableScalerButtons(false);
  Show(kISPStatus0, true);
  Show(kPicOK0, false);
  Show(kPicNG0, false);
  SetMenuVisible(IDM_SETTINGS_ONE_KEY, true);
  SetMenuVisible(IDM_SETTINGS_RELOAD, true);
  for (int i = 0; i < 5; ++i) Show(kISPSelect0 + i, false);
  for (int id : {kISPSend, kModeList, kModeLabel, kModeByte, kModeByteLabel, kDelayTimeLabel, kHexLabel0,
                 kRetries, kRetriesLabel})
    Show(id, false);
  HideStepFrames();
  for (int i = 0; i < 4; ++i) Show(kDelayTime0 + i, false);
  // The command column at the left edge of Browse.
  int top = TwipsRect(kMcmType).bottom + 350;  // below the closed list
  Place(kOpenFile, kDevicePage, 240, top, 2100, 495);
  top += 495 + kGap;
  Place(kAutoExec, kDevicePage, 240, top, 2100, 495);
  top += 495 + 50;
  for (int id : {kAlwaysEnterISP, kQuickErase, kDelayAuto}) {
    Place(id, kDevicePage, 240, top, 2200, 255);
    Show(id, true);
    top += 255 + 50;
  }
  Show(kAutoExec, true);
  Place(kDelayTime0 + 2, kDevicePage, 240, top, 700, 315);
  Show(kDelayTime0 + 2, true);
  // Left disabled here; OnDelayAutoClick at the end enables it according to the data and the Delay
  // Auto tick.
  Enable(kDelayTime0 + 2, false);
  Place(kMilliSecLabel, kDevicePage, 240 + 700 + kGap, top + 45, 700, 255);
  Show(kMilliSecLabel, true);
  Enable(kMilliSecLabel, false);
  top += 315 + kGap;
  Place(kAutoExecCycles, kDevicePage, 240, top, 450, 315);
  Place(kAutoExecCyclesLabel, kDevicePage, 240 + 450 + kGap, top + 30, 1600, 255);
  ShowCyclesField(cyclesVisible_);
  // Results: headings with the erase row above the write row, in a frame that lines up with
  // the status frame below it.
  Place(kGeneralFrame, kDevicePage, kGeneralLeftAuto, kGeneralTop, kFrameWidth, kGeneralHeight);
  Show(kGeneralFrame, true);
  // The heading column is as wide as the wider heading, and the section columns start after it
  // plus the gap.
  int headingWidth = 0;
  for (int i = 0; i < 2; ++i) {
    const int top = i == 0 ? kUpperRowAuto : kLowerRowAuto;
    const int width = TextWidth(Text(kRomFunction0 + i)) + kLabelPad;
    Place(kRomFunction0 + i, kGeneralFrame, kMargin, top, width, kLabelHeight);
    headingWidth = std::max(headingWidth, width);
  }
  PlaceResultColumns(kMargin + headingWidth + kColumnGap, kLowerRowAuto, kUpperRowAuto);
  // All eight are shown first; ShowRomRows then hides the upper row for the ROM family.
  for (int i = 0; i < 8; ++i) {
    Show(kRomNames0 + i, true);
    Show(kRomStatus0 + i, true);
  }
  // 550 + 1250 + 100 = 1900: the status frame sits directly below the results frame, with the same
  // left edge and width.
  const int statusTop = kGeneralTop + kGeneralHeight + kGap;
  Place(kStatusFrame0, kDevicePage, kGeneralLeftAuto, statusTop, kFrameWidth, kStatusHeightAuto);
  Place(kISPStatus0, kStatusFrame0, 240, 360, kFrameWidth - 400, kStatusHeightAuto - 1000);
  // The OK and NG pictures cover the log box's rectangle; both were hidden above.
  for (int id : {kPicOK0, kPicNG0})
    Place(id, kStatusFrame0, 240, 360, kFrameWidth - 400, kStatusHeightAuto - 1000);
  Place(kBlankCheck, kStatusFrame0, 240, kStatusHeightAuto - 600, 3200, 255);
  Show(kBlankCheck, true);
  Place(kWhichTime, kStatusFrame0, 3500, kStatusHeightAuto - 600, 1000, 255);
  Place(kBusyTime, kStatusFrame0, 4550, kStatusHeightAuto - 600, 1000, 255);
  // The data label goes below the status frame, at 1900 + 3000 + 100 = 5000.
  Place(kDataLoaded, kDevicePage, kGeneralLeftAuto, statusTop + kStatusHeightAuto + kGap, kFrameWidth, 255);
  layout_ = 2;
  ShowRomRows(RomFamily());
  ResetRomStatus();
  const int commands[] = {kAutoExec, kAlwaysEnterISP, kQuickErase, kDelayAuto, kAutoExecCycles};
  if (dataLoaded_) {
    Enable(kAutoExec, true);
    // Always Enter ISP and Quick Erase stay disabled for the ROM family, even with data loaded.
    if (!RomFamily()) {
      Enable(kAlwaysEnterISP, true);
      Enable(kQuickErase, true);
    }
    Enable(kDelayAuto, true);
    Enable(kAutoExecCycles, true);
    ShowStatusText("__MSG_UI__Press Auto Execute to start Erase / Write / Verify process");
  } else {
    SetLabelTextAndTip(kDataLoaded, kNoDataLoaded);
    ShowStatusText("__MSG_UI__Load .hex file to program flashes.");
    for (int id : commands) Enable(id, false);
  }
  // Runs after the enabling, so the Write delay box follows the data and the Delay Auto tick.
  OnDelayAutoClick();
  // The controls moved into the page and the status frame; the scaler page may have taken
  // the tab order.
  SetFlashTabOrder();
}

// The tab order starts with the tab control and the device list. In the automatic layout the
// command column and Blank Check follow. In the manual layout come step buttons 0 to 3, Send, the
// section list, the current step's fields (none for step 4) and finally step button 4.
void MainWindow::SetFlashTabOrder() {
  std::vector<int> order = {kTabControl, kMcmType};
  if (AutoLayout()) {
    order.insert(order.end(), {kOpenFile, kAutoExec, kAlwaysEnterISP, kQuickErase, kDelayAuto,
                               kDelayTime0 + 2, kAutoExecCycles, kBlankCheck});
  } else {
    order.insert(order.end(),
                 {kISPSelect0, kISPSelect0 + 1, kISPSelect0 + 2, kISPSelect0 + 3, kISPSend, kModeList});
    switch (currentStep_) {
      case 0:
        order.push_back(kDelayTime0);
        break;
      case 1:
        order.insert(order.end(),
                     {kModeByte, kDelayTime0 + 1, kSectorAddrStart, kSectorAddrEnd, kBlankCheck});
        break;
      case 2:
        order.insert(order.end(), {kModeByte, kDelayTime0 + 2, kOpenFile});
        break;
      case 3:
        order.insert(order.end(),
                     {kModeByte, kDelayTime0 + 3, kVerifyStartAddr, kVerifyStopAddr, kVerifyErased});
        break;
    }
    order.push_back(kISPSelect0 + 4);
  }
  SetTabOrder(order);
}

}  // namespace orvik::frontend
