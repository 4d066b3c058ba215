// Menu commands, F9, the hidden keys, the tab switch and the helpers every command uses.
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include "control_ids.h"
#include "display_texts.h"
#include "file_helpers.h"
#include "late_binding.h"
#include "main_window.h"
#include "text_convert.h"

namespace orvik::frontend {

namespace {

constexpr wchar_t kBusPropertiesProgId[] = L"VexBusProperties.Application";
// ShowOpenDialog's result when the user cancels, so callers can tell a cancel apart from 0.
constexpr int kOpenDialogCancelled = 32755;
constexpr wchar_t kCaption[] = L"ORVIK";
constexpr int kEightBitAddresses = 1;  // SlaveAddressingMode: 0 7-bit, 1 8-bit addresses

}  // namespace

// A null control handle means the command came from the menu or an accelerator; otherwise the id
// and notification code pick the handler. EN_CHANGE and EN_KILLFOCUS from any other control go to
// the field handlers.
void MainWindow::OnCommand(int id, int code, HWND control) {
  if (!control) {
    OnMenu(id);
    return;
  }
  if (id == kMcmType && code == CBN_SELCHANGE) {
    OnDeviceTypeClick();
  } else if (id == kModeList && code == CBN_SELCHANGE) {
    UpdateFieldVisibility();
  } else if (id >= kISPSelect0 && id < kISPSelect0 + 5 && code == BN_CLICKED) {
    SelectStep(id - kISPSelect0);
  } else if (id == kISPSend && code == BN_CLICKED) {
    OnSend();
  } else if (id == kAutoExec && code == BN_CLICKED) {
    OnAutoExec();
  } else if (id == kOpenFile && code == BN_CLICKED) {
    OnOpenFile();
  } else if (id == kDelayAuto && code == BN_CLICKED) {
    OnDelayAutoClick();
  } else if (id == kArdoBrowse && code == BN_CLICKED) {
    OnScalerBrowse();
  } else if (id == kArdoAutoExec && code == BN_CLICKED) {
    ScalerRun();
  } else if (code == EN_CHANGE) {
    OnFieldChange(id);
  } else if (code == EN_KILLFOCUS) {
    OnFieldLostFocus(id);
  }
}

void MainWindow::OnMenu(int id) {
  switch (id) {
    case IDM_FILE_EXIT:
      SendMessageW(hwnd_, WM_CLOSE, 0, 0);
      break;
    case IDM_VIEW_AUTO_MODE:
      // The check is toggled first, then only the device tab is laid out again; on the scaler tab
      // the change shows at the next switch, when OnTabSwitch lays out the device page.
      SetMenuChecked(id, !MenuChecked(id));
      if (ActiveTab() == 0) {
        if (AutoLayout()) {
          LayoutAutoMode();
          // Focus goes to the auto-exec button once data is loaded, otherwise to the open-file
          // button.
          SetFocus(Item(dataLoaded_ ? kAutoExec : kOpenFile));
        } else {
          LayoutManualMode();
        }
        SetFlashTabOrder();
      }
      break;
    case IDM_VIEW_LOG_FILE: {
      const std::wstring log = ProgramFolderWithSlash() + L"Flash.log";
      if (FileExists(log)) {
        StartNotepad(log);
      } else {
        MessageBoxW(hwnd_, L"Error no logfile", kCaption, MB_OK);
      }
      break;
    }
    case IDM_VIEW_ARCHIVED_LOG_FILES:
      ShowArchivedLogs();
      break;
    case IDM_SETTINGS_I2C_CONFIG:
      ConfigureBus();
      break;
    case IDM_SETTINGS_RELOAD:
    // These two only toggle their check; other code reads them through MenuChecked.
    case IDM_DELETE_MISR:
      SetMenuChecked(id, !MenuChecked(id));
      break;
    case IDM_SETTINGS_DEFAULT:
      FillDelayDefaults();
      break;
    case IDM_CREATE_LOG_FILE:
      ChangeLogLevel();
      break;
    case IDM_SETTINGS_ONE_KEY:
      SetMenuChecked(id, !MenuChecked(id));
      // Turning one-key mode off hides the OK and NG pictures on both pages and shows both status
      // logs again, undoing ShowResultPicture.
      if (!MenuChecked(id)) {
        for (int picture : {kPicOK0, kPicNG0, kPicOK1, kPicNG1}) Show(picture, false);
        Show(kISPStatus0, true);
        Show(kISPStatus1, true);
      }
      break;
    case IDM_HELP_ABOUT:
      ShowAboutBox();
      break;
    case IDM_HELP_DRIVERS:
      ShowDriversBox();
      break;
  }
}

bool MainWindow::MenuChecked(int id) const {
  // An id never set reads as unchecked. The map, not the real menu, is what this reads, so checks
  // must go through SetMenuChecked to keep both in step.
  auto it = menuChecked_.find(id);
  return it != menuChecked_.end() && it->second;
}

void MainWindow::SetMenuChecked(int id, bool checked) {
  menuChecked_[id] = checked;
  CheckMenuItem(GetMenu(hwnd_), static_cast<UINT>(id), MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void MainWindow::SetMenuVisible(int id, bool visible) {
  auto it = menuVisible_.find(id);
  // An id never set counts as visible, so hiding it the first time rebuilds the bar; the menu bar
  // is rebuilt only on a real change.
  const bool was = it == menuVisible_.end() || it->second;
  menuVisible_[id] = visible;
  if (was != visible) BuildMenuBar();
}

void MainWindow::OnTabSwitch() {
  // Tab notifications that arrive during start-up, before the pages exist, are ignored.
  if (!initialised_) return;
  if (ActiveTab() == 1) {
    ShowWindow(Item(kDevicePage), SW_HIDE);
    ShowWindow(Item(kScalerPage), SW_SHOW);
    SetMenuVisible(IDM_VIEW, false);
    SetMenuVisible(IDM_DELETE_MISR, false);
    SetMenuVisible(IDM_SETTINGS_DEFAULT, false);
    SetMenuVisible(IDM_CREATE_LOG_FILE, false);
    SetMenuVisible(IDM_SETTINGS_ONE_KEY, true);
    SetMenuVisible(IDM_SETTINGS_RELOAD, true);
    LayoutScalerPage();
  } else {
    ShowWindow(Item(kScalerPage), SW_HIDE);
    ShowWindow(Item(kDevicePage), SW_SHOW);
    SetMenuVisible(IDM_VIEW, true);
    // MISR deletion is offered only when RomFamily is false.
    SetMenuVisible(IDM_DELETE_MISR, !RomFamily());
    SetMenuVisible(IDM_SETTINGS_DEFAULT, true);
    SetMenuVisible(IDM_CREATE_LOG_FILE, true);
    if (AutoLayout()) {
      LayoutAutoMode();
      SetFocus(Item(dataLoaded_ ? kAutoExec : kOpenFile));
    } else {
      LayoutManualMode();
    }
  }
  ShowBitRate();
}

void MainWindow::OnF9() {
  if (!MenuChecked(IDM_SETTINGS_ONE_KEY)) return;
  // F9 acts only in one-key mode and only when the gate's Press accepts the press. The click is
  // sent as a WM_COMMAND with the button's handle, so it takes the same path through OnCommand as
  // a mouse click, and only if that button is enabled.
  if (oneKeyGate_.Press()) {
    if (ActiveTab() == 0 && AutoLayout() && Enabled(kAutoExec)) {
      SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(kAutoExec, BN_CLICKED),
                   reinterpret_cast<LPARAM>(Item(kAutoExec)));
    } else if (ActiveTab() == 1 && Enabled(kArdoAutoExec)) {
      SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(kArdoAutoExec, BN_CLICKED),
                   reinterpret_cast<LPARAM>(Item(kArdoAutoExec)));
    }
  }
  // Focus goes back to the tab control whether or not a click was sent.
  SetFocus(Item(kTabControl));
}

bool MainWindow::OnHiddenKey(int controlId, wchar_t key) {
  // Ctrl with a letter arrives as a control character: C is 3, R is 18, T is 20.
  constexpr wchar_t kCtrlC = 3, kCtrlR = 18, kCtrlT = 20;
  if (key == kCtrlT && controlId == kModeList) {
    // In the ROM family Ctrl+T is swallowed without switching test steps.
    if (RomFamily()) return true;
    includeTest_ = !includeTest_;
    RefreshStepView();
  } else if (key == kCtrlR && (controlId == kISPSend || controlId == kRetries)) {
    const bool visible = !Visible(kRetries);
    Show(kRetries, visible);
    Show(kRetriesLabel, visible);
  } else if (key == kCtrlC && controlId == kMcmType) {
    // Outside auto layout Ctrl+C on the type box is swallowed and does nothing.
    if (!AutoLayout()) return true;
    cyclesVisible_ = !cyclesVisible_;
    ShowCyclesField(cyclesVisible_);
  } else {
    return false;  // an ordinary key there: Ctrl+C in a text box copies
  }
  return true;
}

void MainWindow::StartNotepad(const std::wstring& path) {
  // One quoted argument: a folder with blanks opens the right file, and nothing in the
  // name can change the command.
  std::wstring command = L"notepad.exe \"" + path + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process{};
  // Nothing waits for Notepad, and a failed start gives no message.
  if (CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                     &process)) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}

void MainWindow::ShowArchivedLogs() {
  if (!HasArchivedLogs(ProgramFolder())) {
    MessageBoxW(hwnd_, L"No archived log files available.", kCaption, MB_OK);
    return;
  }
  std::wstring path, title;
  // Notepad opens only when the dialog returns 0 and a path was filled in.
  if (ShowOpenDialog(L"Select archived log file", L"Archived log files (*.ALF)|*.ALF", ProgramFolder(), &path,
                     &title) == 0 &&
      !path.empty())
    StartNotepad(path);
}

void MainWindow::ChangeLogLevel() {
  int level = 0;
  // When logging is off it is turned on at level 1, or at level 2 if debug logging is allowed and
  // confirmed; when it is on, level 0 turns it off.
  if (!MenuChecked(IDM_CREATE_LOG_FILE)) {
    level = 1;
    if (debugLoggingAllowed_ && MessageBoxW(hwnd_, L"Set logging status to debug logging?", kCaption,
                                            MB_ICONWARNING | MB_YESNO) == IDYES)
      level = 2;
  }
  try {
    SetLogLevel(level);
  } catch (const ComFailure& failure) {
    ShowStatusText("__ERROR_UI__" + Narrow(DescribeComFailure(failure)));
  }
}

void MainWindow::SetLogLevel(int level) {
  const short result = engine_.SetLogging(level);
  if (result == kResultOk) {
    SetMenuChecked(IDM_CREATE_LOG_FILE, level != 0);
    logLevel_ = level;
  } else if (result == kResultDebugLoggingRefused) {
    SetMenuChecked(IDM_CREATE_LOG_FILE, true);
    logLevel_ = 1;
    ReportEngineError(result);
  } else {
    ReportEngineError(result);
  }
}

void MainWindow::ReportEngineError(short resultCode) {
  // The "__UI__" prefix goes to both the status text and the status log.
  const std::string text = "__UI__" + Narrow(engine_.GetErrorMessage(resultCode));
  ShowStatusText(text);
  AppendStatusLog(text);
}

// Creates the bus-properties object by ProgID on every call and sets its properties by name before
// Show. Any ComFailure from creation or from a call shows one warning. After that, the bit rate is
// refreshed and the object is released on both paths.
void MainWindow::ConfigureBus() {
  try {
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(kBusPropertiesProgId, &clsid);
    // Allows either an in-process or a local server, whichever the ProgID is registered as.
    if (SUCCEEDED(hr))
      hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                            reinterpret_cast<void**>(&busProperties_));
    if (FAILED(hr)) throw ComFailure(Narrow(kBusPropertiesProgId), hr);
    const bool scaler = ActiveTab() == 1;
    const std::wstring component = kBusPropertiesProgId;
    CallByName(busProperties_, component, L"RepeatRate", {0});
    CallByName(busProperties_, component, L"SlaveCaption", {L"Device Address"});
    CallByName(busProperties_, component, L"SlaveAddressingMode", {kEightBitAddresses});
    CallByName(busProperties_, component, L"AddDevice", {scaler ? L"QZ_4418" : L"SELA"});
    CallByName(busProperties_, component, L"Caption",
               {scaler ? L"I2C Configuration - Scaler" : L"I2C Configuration - SELA"});
    CallByName(busProperties_, component, L"Show");
  } catch (const ComFailure& failure) {
    MessageBoxW(hwnd_,
                (L"The I\u00B2C configuration cannot be shown.\n\n" + DescribeComFailure(failure)).c_str(),
                kCaption, MB_OK | MB_ICONWARNING);
  }
  ShowBitRate();
  // Released after the try block so that the failure path releases it too, and nulled so a later
  // call starts fresh.
  if (busProperties_) busProperties_->Release();
  busProperties_ = nullptr;
}

void MainWindow::SetBusy(bool busy, bool wholeTab) {
  // Both LEDs are reset on entering and on leaving busy.
  status_.SetCommLed(kLedGreen);
  status_.SetErrorLed(kLedGrey);
  if (busy) {
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    // wholeTab only decides whether the tab control is disabled; leaving busy always enables it
    // again and clears tabsLocked_.
    if (wholeTab) EnableWindow(Item(kTabControl), FALSE);
    tabsLocked_ = true;
  } else {
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    EnableWindow(Item(kTabControl), TRUE);
    tabsLocked_ = false;
  }
  UpdateWindow(hwnd_);
}

int MainWindow::ShowOpenDialog(const std::wstring& title, const std::wstring& filter,
                               const std::wstring& folder, std::wstring* path, std::wstring* fileTitle) {
  std::wstring extension = Widen(DefaultExtension(Narrow(filter)));
  // If DefaultExtension gives "*.ALF", the dialog's default extension becomes "ALF".
  if (extension.rfind(L"*.", 0) == 0) extension.erase(0, 2);
  // GetOpenFileNameW wants its pairs separated by NULs and the list ended by two NULs, so "X
  // (*.ALF)|*.ALF" becomes "X (*.ALF)\0*.ALF\0\0".
  std::wstring filterList = filter;
  for (wchar_t& c : filterList)
    if (c == L'|') c = L'\0';
  filterList.append(2, L'\0');
  wchar_t file[MAX_PATH] = {};
  wchar_t titleBuffer[MAX_PATH] = {};
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = hwnd_;
  dialog.lpstrFilter = filterList.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file;
  dialog.nMaxFile = MAX_PATH;
  dialog.lpstrFileTitle = titleBuffer;
  dialog.nMaxFileTitle = MAX_PATH;
  dialog.lpstrInitialDir = folder.c_str();
  dialog.lpstrTitle = title.c_str();
  dialog.lpstrDefExt = extension.c_str();
  // The engine writes "Error.txt" into the current folder: the dialog must not move it.
  dialog.Flags =
      OFN_LONGNAMES | OFN_FILEMUSTEXIST | OFN_EXTENSIONDIFFERENT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  // A cancel leaves CommDlgExtendedError at 0, which is how a cancel is told apart from a dialog
  // error.
  if (!GetOpenFileNameW(&dialog)) return CommDlgExtendedError() == 0 ? kOpenDialogCancelled : 0;
  *path = file;
  *fileTitle = titleBuffer;
  return 0;
}

void MainWindow::ShowResultPicture(bool ok) {
  // Only in one-key mode; on the device tab only in auto layout with auto-exec enabled. The page's
  // status log is hidden and the OK or NG picture is shown in its place.
  if (!MenuChecked(IDM_SETTINGS_ONE_KEY)) return;
  if (AutoLayout() && Enabled(kAutoExec) && ActiveTab() == 0) {
    Show(kISPStatus0, false);
    Show(kPicOK0, ok);
    Show(kPicNG0, !ok);
  } else if (Enabled(kArdoAutoExec) && ActiveTab() == 1) {
    Show(kISPStatus1, false);
    Show(kPicOK1, ok);
    Show(kPicNG1, !ok);
    // Focus returns to the scaler's run button, so the next F9 or Enter can start again.
    SetFocus(Item(kArdoAutoExec));
  }
}

}  // namespace orvik::frontend
