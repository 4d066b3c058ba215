// Start-up, first activation and shutdown of the main window; the settings file.
#include <windows.h>
#include <commctrl.h>

#include "control_ids.h"
#include "field_rules.h"
#include "file_helpers.h"
#include "late_binding.h"
#include "main_window.h"
#include "registry.h"
#include "settings_values.h"
#include "text_convert.h"

namespace orvik::frontend {

namespace {

// Key under HKEY_LOCAL_MACHINE holding the DebugLogging value read by ReadDebugPermission.
constexpr char kDebugLoggingKey[] = "SOFTWARE\\Dravina Rurevozovurori\\I2C Tirvel\\ORVIK";
constexpr wchar_t kScriptingProgId[] = L"VexScriptX.I2c";
constexpr int kTabWidthTwips = 9365;
constexpr int kTabHeightTwips = 6000;

}  // namespace

// Only ComFailure is caught here; it shows the failure box, releases the COM objects and yields
// false, while other exceptions pass to the caller.
bool MainWindow::StartUp() {
  try {
    oneKeyGate_.Reset();
    initialised_ = false;
    MoveWindow(Item(kTabControl), Pixels(120), Pixels(100), Pixels(kTabWidthTwips), Pixels(kTabHeightTwips),
               FALSE);
    RECT display{};
    GetWindowRect(Item(kTabControl), &display);
    // Maps the two corners of the screen rectangle into the main window's client coordinates
    // before the tab control adjusts it.
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&display), 2);
    // FALSE turns the tab control's window rectangle into its display area, where both pages are
    // placed.
    SendMessageW(Item(kTabControl), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
    for (int page : {kDevicePage, kScalerPage}) {
      SetWindowPos(Item(page), HWND_TOP, display.left, display.top, display.right - display.left,
                   display.bottom - display.top, SWP_NOACTIVATE);
    }
    // devices.cfg must exist before the scripting object is created, since SetDevice is handed its
    // path.
    EnsureDevicesConfig(hwnd_);
    engine_.Create();
    retries_ = 1;
    ApplyResourceTexts();
    dataLoaded_ = false;
    SendMessageW(Item(kTabControl), TCM_SETCURSEL, 0, 0);
    layout_ = 1;
    status_.Setup(hwnd_, Item(kStatusBar), Item(kProgressHolder), Item(kProgressBar));
    // The type lists are filled before LoadSettings, which selects saved indices in them.
    FillDeviceTypes();
    FillScalerTypes();
    includeTest_ = false;
    logLevel_ = 0;
    LoadSettings();
    CreateScriptingObject();
    ShowBitRate();
    ReadDebugPermission();
    engine_.WriteLogline(L"ORVIK User Interface is started...");
    return true;
  } catch (const ComFailure& failure) {
    ShowStartupFailure(DescribeComFailure(failure));
  }
  return false;
}

// Releases the scripting object and the engine's objects so a failed start leaves none behind.
void MainWindow::ShowStartupFailure(const std::wstring& what) {
  MessageBoxW(hwnd_, (L"ORVIK cannot start.\n\n" + what).c_str(), L"ORVIK", MB_OK | MB_ICONERROR);
  if (scripting_) scripting_->Release();
  scripting_ = nullptr;
  engine_.ReleaseAll();
}

void MainWindow::CreateScriptingObject() {
  CLSID clsid{};
  // A failure of either the ProgID lookup or the creation throws ComFailure carrying that HRESULT,
  // which StartUp turns into the failure box.
  HRESULT hr = CLSIDFromProgID(kScriptingProgId, &clsid);
  if (SUCCEEDED(hr))
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                          reinterpret_cast<void**>(&scripting_));
  if (FAILED(hr)) throw ComFailure(Narrow(kScriptingProgId), hr);
  CallByName(scripting_, kScriptingProgId, L"SetDevice", {ProgramFolder() + L"\\devices.cfg", L"SELA"});
  // The same device name the scaler run looks up in the register library.
  CallByName(scripting_, kScriptingProgId, L"AddDevice", {L"QZ_4418"});
}

void MainWindow::ReadDebugPermission() {
  cRegistry registry;
  registry.RootKey(HKEY_LOCAL_MACHINE);
  registry.Key(kDebugLoggingKey);
  registry.ValueName("DebugLogging");
  // A missing value leaves the type 0 and the value empty: no permission.
  const bool read = registry.GetValue();
  const auto* value = std::get_if<std::int32_t>(&registry.Value());
  // Permission needs all of: a successful read, type REG_DWORD, an int32 value and that value
  // equal to 1; a DWORD of 2 gives no permission.
  debugLoggingAllowed_ = read && registry.ValueType() == REG_DWORD && value && *value == 1;
}

void MainWindow::FirstActivation() {
  // The tab control stays hidden while the layout moves the controls and is shown once they are
  // placed.
  ShowWindow(Item(kTabControl), SW_HIDE);
  if (AutoLayout()) {
    LayoutAutoMode();
  } else {
    LayoutManualMode();
  }
  SetFlashTabOrder();
  ShowWindow(Item(kTabControl), SW_SHOW);
  ShowWindow(Item(kDevicePage), SW_SHOW);
  // Marks the window initialised only after the first layout is done.
  initialised_ = true;
}

void MainWindow::ShutDown() {
  // Settings are saved first, while the controls still hold their values.
  SaveSettings();
  if (busProperties_) busProperties_->Release();
  busProperties_ = nullptr;
  hexPath_.clear();
  status_.Close();
  // A failing final log line is ignored so ReleaseGeneric still runs.
  try {
    engine_.WriteLogline(L"ORVIK User Interface is finished...");
  } catch (const ComFailure&) {
  }
  engine_.ReleaseGeneric();
}

void MainWindow::LoadSettings() {
  settings_.SetPath(ProgramFolder() + L"\\" + Widen(kSettingsFileName));
  const bool exists = FileExists(ProgramFolderWithSlash() + Widen(kSettingsFileName));
  std::array<std::string, kDelayBoxCount> defaults = {
      Narrow(engine_.DefaultDelay(kActivityEnterIsp)), Narrow(engine_.DefaultDelay(kActivityErase)),
      Narrow(engine_.DefaultDelay(kActivityWrite)), Narrow(engine_.DefaultDelay(kActivityVerify))};
  const SettingsValues v =
      ReadSettings([&](const char* key) { return settings_.Read(kSettingsSection, key); }, exists, defaults,
                   Narrow(ProgramFolder()));
  // Without a settings file the check boxes, cycles field, log level and auto mode keep their
  // current state; the fields below are filled from v in either case.
  if (exists) {
    SetChecked(kBlankCheck, v.blankCheck != 0);
    SetChecked(kAlwaysEnterISP, v.alwaysEnterIsp != 0);
    SetChecked(kQuickErase, v.quickErase != 0);
    SetChecked(kDelayAuto, v.delayTimeAutoMode != 0);
    cyclesVisible_ = v.cyclesVisible;
    ShowCyclesField(cyclesVisible_);
    menuChecked_[IDM_VIEW_AUTO_MODE] = v.autoMode;
    SetLogLevel(v.logLevel.value_or(0));
    menuChecked_[IDM_DELETE_MISR] = v.deleteMisrFile;
  }
  SetText(kAutoExecCycles, Widen(v.autoExecuteCycles));
  for (int i = 0; i < kDelayBoxCount; ++i) SetText(kDelayTime0 + i, Widen(v.delays[static_cast<size_t>(i)]));
  SendMessageW(Item(kMcmType), CB_SETCURSEL, v.mcmType, 0);
  lastDeviceListIndex_ = v.mcmType;
  SelectDeviceType(v.mcmType);
  SendMessageW(Item(kScalerType), CB_SETCURSEL, v.scalerType, 0);
  menuChecked_[IDM_SETTINGS_ONE_KEY] = v.oneKeyProgramming;
  menuChecked_[IDM_SETTINGS_RELOAD] = v.alwaysReload;
  menuChecked_[IDM_VIEW_AUTO_MODE] = v.autoMode;
  hexFolder_ = Widen(v.flashFolder);
  scalerFolder_ = Widen(v.scalerFolder);
  // Built after menuChecked_ is filled so the menu shows the loaded checks.
  BuildMenuBar();
}

void MainWindow::SaveSettings() {
  SettingsValues v;
  v.blankCheck = Checked(kBlankCheck) ? 1 : 0;
  v.alwaysEnterIsp = Checked(kAlwaysEnterISP) ? 1 : 0;
  v.quickErase = Checked(kQuickErase) ? 1 : 0;
  v.delayTimeAutoMode = Checked(kDelayAuto) ? 1 : 0;
  v.autoExecuteCycles = Narrow(Text(kAutoExecCycles));
  v.cyclesVisible = cyclesVisible_;
  v.autoMode = MenuChecked(IDM_VIEW_AUTO_MODE);
  v.deleteMisrFile = MenuChecked(IDM_DELETE_MISR);
  for (int i = 0; i < kDelayBoxCount; ++i) v.delays[static_cast<size_t>(i)] = Narrow(Text(kDelayTime0 + i));
  v.oneKeyProgramming = MenuChecked(IDM_SETTINGS_ONE_KEY);
  v.mcmType = static_cast<int>(SendMessageW(Item(kMcmType), CB_GETCURSEL, 0, 0));
  v.logLevel = logLevel_;
  v.alwaysReload = MenuChecked(IDM_SETTINGS_RELOAD);
  v.flashFolder = Narrow(hexFolder_);
  v.scalerFolder = Narrow(scalerFolder_);
  v.scalerType = static_cast<int>(SendMessageW(Item(kScalerType), CB_GETCURSEL, 0, 0));
  // Every entry is written; each failing write shows its own box and the rest are still tried.
  for (const auto& [key, value] : SettingsEntries(v)) settings_.Write(kSettingsSection, key.c_str(), value);
}

}  // namespace orvik::frontend
