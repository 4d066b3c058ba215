// The scaler page's commands: Browse, the HEX read, the run (Auto Execute or F9) with its
// closing steps, the progress of the flash call and the page's result texts.
#include <windows.h>
#include <commctrl.h>
#include <oleauto.h>

#include <memory>

#include "control_ids.h"
#include "file_helpers.h"
#include "main_window.h"
#include "scaler_results.h"
#include "text_convert.h"

namespace orvik::frontend {

namespace {

// The device name used for the register library's handle lookup; its parameter record, with the
// doubled bus address, is what Init receives.
constexpr char kScalerDevice[] = "QZ_4418";
constexpr char kPressAutoExecute[] = "__MSG_UI__Press Auto Execute to start Erase / Write process.";
// Only kStepErase selects the erase result label; both write steps share the write label.
constexpr int kStepErase = 3, kStepLoaderWrite = 4, kStepDirectWrite = 5;
// GetScalerChannel gives kChannelDirect only while the direct button is checked, otherwise
// kChannelLoader.
constexpr int kChannelDirect = 0, kChannelLoader = 1;
// Index 1 of the type list selects 'm'; every other index, including CB_ERR (-1) when nothing is
// selected, selects 'c'.
constexpr char kVariantLetters[] = {'c', 'm'};  // by the scaler-type list index

// The window whose run is calling the library: the progress callback's target.
MainWindow* g_runningWindow = nullptr;

// The register access library's device functions that a run uses, bound by name.
class VexDeviceAccess {
 public:
  // Reuses vexapi32.dll when it is already loaded, else loads it; all four functions are bound
  // here, so a missing file or export throws before a run touches the device.
  VexDeviceAccess() {
    module_ = GetModuleHandleW(L"vexapi32.dll");
    if (!module_) module_ = LoadLibraryW(L"vexapi32.dll");
    if (!module_) throw ScalerLibraryMissing("File not found: vexapi32.dll");
    getHandle_ = Bind<GetHandleFn>("GetDeviceHandle");
    getParameters_ = Bind<ParametersFn>("GetDeviceParameters");
    setParameters_ = Bind<ParametersFn>("SetDeviceParameters");
    interfaceType_ = Bind<InterfaceTypeFn>("GetInterfaceTypeStr");
  }
  VexDeviceHandle Handle(const char* name) const {
    int error = 0;
    // The error output is dropped; callers see only the handle.
    return getHandle_(name, &error);
  }
  bool Get(VexDeviceHandle device, DeviceParameters* record) const {
    // A nonzero library result means the record was read; ScalerRun puts parameters back only
    // after a true read.
    return getParameters_(device, record) != 0;
  }
  void Set(VexDeviceHandle device, DeviceParameters* record) const { setParameters_(device, record); }
  std::string InterfaceType(const char* guid) const {
    // Zero-filled so the returned string is empty when the library writes nothing; the result ends
    // at the first NUL.
    char buffer[256] = {};
    interfaceType_(guid ? guid : "", buffer);
    return buffer;
  }

 private:
  using GetHandleFn = VexDeviceHandle(WINAPI*)(const char*, int*);
  using ParametersFn = int(WINAPI*)(VexDeviceHandle, DeviceParameters*);
  using InterfaceTypeFn = char*(WINAPI*)(const char*, char*);
  template <typename Fn>
  Fn Bind(const char* name) const {
    FARPROC address = GetProcAddress(module_, name);
    if (!address)
      throw ScalerLibraryMissing(std::string("Can't find DLL entry point ") + name + " in vexapi32.dll");
    // FARPROC goes through a plain function-pointer type before becoming the typed signature.
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(address));
  }
  HMODULE module_ = nullptr;
  GetHandleFn getHandle_ = nullptr;
  ParametersFn getParameters_ = nullptr;
  ParametersFn setParameters_ = nullptr;
  InterfaceTypeFn interfaceType_ = nullptr;
};

// Whole seconds on the tick counter, which runs on across midnight.
std::wstring ElapsedText(DWORD start) {
  // Unsigned subtraction keeps the span right across the counter's wrap: start 0xFFFFFF00 and now
  // 0x00000100 give 0x200 = 512 ms, shown as "0 sec.".
  return std::to_wstring(static_cast<DWORD>(GetTickCount() - start) / 1000) + L" sec.";
}

}  // namespace

// Static entry the library calls without a window argument; it forwards only while g_runningWindow
// is set by ScalerRun.
void ORVIK_PROGRESS_CALL MainWindow::ScalerProgressCallback(int32_t position) {
  if (g_runningWindow) g_runningWindow->OnScalerProgress(position);
}

void MainWindow::OnScalerProgress(int32_t position) {
  // The position is scaled against the highest address from the HEX read; a negative result is
  // dropped, so the bar keeps its last value.
  const int percent = ScalerProgressPercent(position, scalerHighestAddress_);
  if (percent >= 0) status_.SetProgress(percent);
}

void MainWindow::SelectScalerChannel(int channel) {
  const bool direct = channel == kChannelDirect;
  // Both buttons are set on each call, so exactly one stays checked; any value other than
  // kChannelDirect checks the loader.
  SendMessageW(Item(kArdoChannelDirect), BM_SETCHECK, direct ? BST_CHECKED : BST_UNCHECKED, 0);
  SendMessageW(Item(kArdoChannelLoader), BM_SETCHECK, direct ? BST_UNCHECKED : BST_CHECKED, 0);
}

int MainWindow::GetScalerChannel() const {
  return Checked(kArdoChannelDirect) ? kChannelDirect : kChannelLoader;
}

void MainWindow::ShowScalerStepResult(int step, int result) {
  const int label = step == kStepErase ? kArdoEraseResultText : kArdoWriteResultText;
  // Any nonzero library result shows a red "Failed"; zero shows a green "Ok".
  SetLabelColour(label, result != 0 ? RGB(255, 0, 0) : RGB(0, 128, 0));
  SetText(label, result != 0 ? L"Failed" : L"Ok");
}

void MainWindow::ResetScalerResults() {
  for (int id : {kArdoEraseResultText, kArdoWriteResultText}) {
    SetLabelColour(id, RGB(0, 0, 0));
    SetText(id, L" - ");
  }
}

void MainWindow::ReportScalerError(int code) {
  // The "__UI__" tag lets the same text reach both the status panel and the log.
  const std::string text = std::string("__UI__") + ScalerErrorText(code);
  ShowStatusText(text);
  AppendStatusLog(text);
}

void MainWindow::OnScalerBrowse() {
  SetBusy(true, true);
  try {
    // Falls back to "Scaler Files\" beside the program when the remembered folder no longer
    // exists.
    if (!FolderExists(scalerFolder_)) scalerFolder_ = ProgramFolderWithSlash() + L"Scaler Files\\";
    std::wstring path, title;
    // Only a 0 result with a non-empty path loads; otherwise the current file and folder stay as
    // they were.
    if (ShowOpenDialog(L"Open hexfile for scaler", L"Scaler Files (*.hex)|*.hex", scalerFolder_, &path,
                       &title) == 0 &&
        !path.empty()) {
      scalerHexPath_ = path;
      // Keeps the trailing backslash: "C:\hex\a.hex" gives "C:\hex\"; a path without one gives
      // npos + 1 = 0 and an empty folder.
      scalerFolder_ = path.substr(0, path.find_last_of(L'\\') + 1);
      SetCursor(LoadCursorW(nullptr, IDC_WAIT));
      const DWORD start = GetTickCount();
      scalerHexTitle_ = title;
      LoadScalerHexFile(false);
      SetText(kArdoElapsedTimeResult, ElapsedText(start));
    }
  } catch (const std::exception& fault) {
    AppendStatusLog(std::string("__ERROR_UI__") + fault.what());
  }
  SetBusy(false, false);
}

// Returns the library's read result, or 0 when an exception was caught. The label and highest
// address are cleared first so a failed read shows no stale data; LayoutScalerPage then enables
// Auto Execute and the channel controls from scalerHexLoaded_.
int MainWindow::LoadScalerHexFile(bool insideRun) {
  int result = 0;
  try {
    SetLabelTextAndTip(kScalerFile, kNoDataLoaded);
    scalerHighestAddress_ = 0;
    int32_t count = 0;
    result = scaler_.ReadHexFile(Narrow(scalerHexPath_), &count, &scalerHighestAddress_);
    if (result != 0) {
      scalerHexLoaded_ = false;
      ReportScalerError(result);
    } else {
      SetLabelTextAndTip(kScalerFile, DataLoadedText(scalerHexTitle_));
      scalerHexLoaded_ = true;
    }
    LayoutScalerPage();
  } catch (const std::exception& fault) {
    AppendStatusLog(std::string("__ERROR_UI__") + fault.what());
  }
  // Inside a run the busy state lasts until the run's closing steps.
  if (!insideRun) SetBusy(false, false);
  return result;
}

// Init, SetDevice, the optional reload, Erase and the flash run in that order, each only while
// result is still 0, so the first nonzero code ends the chain and decides the LEDs. An exception
// skips to the closing steps, which restore the device parameters, free the GUID string, re-enable
// the controls and call Exit.
void MainWindow::ScalerRun() {
  Show(kPicOK1, false);
  Show(kPicNG1, false);
  Show(kISPStatus1, true);
  const DWORD start = GetTickCount();
  SetWindowTextW(Item(kISPStatus1), L"");
  SetText(kArdoElapsedTimeResult, L"");
  ResetScalerResults();

  SetBusy(true, true);
  // Locks the page's controls so Browse or a second run cannot start while the library works.
  for (int id : {kArdoBrowse, kArdoAutoExec, kArdoChannelFrame, kArdoChannelDirect, kArdoChannelLoader})
    Enable(id, false);
  bool reEnable = true;
  bool success = false;
  bool libraryAnswered = false;  // a library result decides the LEDs
  int result = 0;

  DeviceParameters record{};
  VexDeviceHandle device = 0;
  bool parametersRead = false;  // read and doubled in this run: only then put back
  const VexDeviceAccess* vex = nullptr;
  std::unique_ptr<VexDeviceAccess> vexOwner;
  // Set before binding so progress reports during the flash reach this window; cleared as the very
  // last closing step.
  g_runningWindow = this;
  try {
    AppendStatusLog("__MSG_UI__Started automatic flashing procedure for Scaler.");
    vexOwner = std::make_unique<VexDeviceAccess>();
    vex = vexOwner.get();
    device = vex->Handle(kScalerDevice);
    parametersRead = vex->Get(device, &record);
    // Example: a stored address 0x37 becomes 0x6E here and is halved back to 0x37 in the closing
    // steps.
    record.deviceAddress = static_cast<uint16_t>(record.deviceAddress * 2);  // the 8-bit DDC form
    const std::string interfaceType = vex->InterfaceType(record.interfaceGuid);
    const bool boxes = engine_.MessageBoxesEnabled();
    // Passes -1 when the engine's message boxes are enabled, else 0.
    result = scaler_.Init(interfaceType, &record, boxes ? -1 : 0);
    // Set even when Init fails, so its code still drives the LEDs; stays false when binding or
    // Init threw.
    libraryAnswered = true;
    if (result != 0) ReportScalerError(result);

    if (result == 0) {
      const int type = static_cast<int>(SendMessageW(Item(kScalerType), CB_GETCURSEL, 0, 0));
      result = scaler_.SetDevice(kVariantLetters[type == 1 ? 1 : 0]);
      if (result != 0) ReportScalerError(result);
    }

    // With the reload menu item checked the HEX file is read again; a failed reload also keeps
    // Auto Execute and the channels disabled after the run.
    if (result == 0 && MenuChecked(IDM_SETTINGS_RELOAD)) {
      result = LoadScalerHexFile(true);
      if (result != 0) reEnable = false;
    }

    if (result == 0) {
      AppendStatusLog("__MSG_UI__Erasing Scaler...");
      result = scaler_.Erase();
      AppendStatusLog("__MSG_UI__Ready.");
      ShowScalerStepResult(kStepErase, result);
      if (result != 0) {
        AppendStatusLog("__ERROR_UI__Erasing was not successful.");
        ReportScalerError(result);
      }
    }

    if (result == 0) {
      // The callback is installed just before the flash, and the bar's 0..100 range matches the
      // percentages from OnScalerProgress.
      scaler_.SetProgressCallback(&MainWindow::ScalerProgressCallback);
      status_.InitProgress(true, 100);
      int step = kStepLoaderWrite;
      if (GetScalerChannel() == kChannelLoader) {
        AppendStatusLog("__MSG_UI__Flashing Scaler using the loader channel...");
        result = scaler_.FlashLoader();
      } else {
        AppendStatusLog("__MSG_UI__Flashing Scaler using the direct channel...");
        result = scaler_.FlashDirect();
        step = kStepDirectWrite;
      }
      status_.InitProgress(false, 1);
      AppendStatusLog("__MSG_UI__Ready.");
      ShowScalerStepResult(step, result);
      if (result != 0) {
        AppendStatusLog("__ERROR_UI__Flashing was not successful.");
        ReportScalerError(result);
      } else {
        ShowStatusText(kPressAutoExecute);
        success = true;
      }
    }
  } catch (const std::exception& fault) {
    AppendStatusLog(std::string("__ERROR_UI__") + fault.what());
  }

  // Closing steps, whatever happened above.
  status_.InitProgress(false, 1);
  SetText(kArdoElapsedTimeResult, ElapsedText(start));
  // Halving undoes the doubling only when the record really came from the library, hence both
  // conditions.
  if (vex && parametersRead) {
    // The bus parameters as read at the start (the library moves the address during a
    // run); never stored into devices.cfg.
    record.deviceAddress = static_cast<uint16_t>(record.deviceAddress / 2);
    record.saveToDatabase = 0;
    vex->Set(device, &record);
  }
  // The record starts zeroed, so the string is freed only when the library filled it in.
  if (record.interfaceGuid) SysFreeString(reinterpret_cast<BSTR>(record.interfaceGuid));
  SetBusy(false, false);
  // The comm LED goes red for communication error codes and the error LED for any nonzero result;
  // without a library answer both stay as they were.
  if (libraryAnswered) status_.SetLedsAfterRun(!IsScalerCommError(result), result == 0);
  Enable(kArdoBrowse, true);
  for (int id : {kArdoAutoExec, kArdoChannelFrame, kArdoChannelDirect, kArdoChannelLoader})
    Enable(id, reEnable);
  ShowResultPicture(success);
  // Exit is still tried after a failed bind; what it throws then is swallowed.
  try {
    scaler_.Exit();
  } catch (const std::exception&) {
    // the missing library has been reported above
  }
  g_runningWindow = nullptr;
}

}  // namespace orvik::frontend
