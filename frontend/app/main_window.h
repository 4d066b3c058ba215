#pragma once
// The main window: a tab control with the device page and the scaler page, the menu bar,
// the status bar, start-up, shutdown, the menu commands, F9 and the hidden keys.
#include <windows.h>
#include <oaidl.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "control_ids.h"
#include "device_types.h"
#include "engine_bindings.h"
#include "one_key_gate.h"
#include "scaler_library.h"
#include "settings_file.h"
#include "status_bar.h"

namespace orvik::frontend {

// The file label of each page before a file is read, and after it.
constexpr wchar_t kNoDataLoaded[] = L"No data loaded.";
std::wstring DataLoadedText(const std::wstring& fileName);  // "Data is loaded successfully. [ NAME ]"

class MainWindow {
 public:
  MainWindow();
  // Registers the classes, creates the window and runs start-up; false when start-up
  // failed (its box has been shown; nothing was saved).
  bool Create(HINSTANCE instance, int show);
  HWND Handle() const { return hwnd_; }
  // Keys the window sees before the control with the focus (F9); true when handled.
  bool PreviewKey(const MSG& msg);

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK ContainerProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK FieldProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                    DWORD_PTR self);

 private:
  // --- window and controls (main_window.cpp)
  LRESULT Handle(UINT msg, WPARAM wparam, LPARAM lparam);
  void CreateControls();
  void ApplyResourceTexts();
  void BuildMenuBar();
  HWND Item(int id) const;
  void Place(int id, int parentId, int left, int top, int width, int height);
  void PlaceAt(int id, int left, int top);  // in twips within its parent; the size stays
  RECT TwipsRect(int id) const;             // the control's rectangle in twips within its parent
  void Show(int id, bool visible);
  void Enable(int id, bool enabled);
  bool Visible(int id) const;
  bool Enabled(int id) const;
  void SetText(int id, const std::wstring& text);
  std::wstring Text(int id) const;
  bool Checked(int id) const;
  void SetChecked(int id, bool checked);
  void SetLabelColour(int id, COLORREF colour);
  // A label's caption and its tool tip, which shows the whole text when the label cuts it.
  void SetLabelTextAndTip(int id, const std::wstring& text);
  // Exactly these controls take part in the Tab key's walk, in this order.
  void SetTabOrder(const std::vector<int>& order);
  int Pixels(int twips) const;
  int Twips(int pixels) const;
  int TextWidth(const std::wstring& text) const;  // in twips, in the window's font
  int ActiveTab() const;
  HWND ActiveStatusLog() const;
  void ShowStatusText(const std::string& text) { status_.ShowStatusText(text); }
  void AppendStatusLog(const std::string& text) { status_.AppendStatusLog(ActiveStatusLog(), text); }
  void ShowBitRate();

  // --- start-up and shutdown (startup.cpp)
  bool StartUp();
  void ShutDown();
  void FirstActivation();
  void ReadDebugPermission();
  void CreateScriptingObject();
  void LoadSettings();
  void SaveSettings();
  void ShowStartupFailure(const std::wstring& what);

  // --- menus and keys (commands.cpp)
  void OnCommand(int id, int code, HWND control);
  void OnMenu(int id);
  bool MenuChecked(int id) const;
  void SetMenuChecked(int id, bool checked);
  void SetMenuVisible(int id, bool visible);
  void OnTabSwitch();
  void OnF9();
  // A hidden key of that control (Ctrl+T, Ctrl+R, Ctrl+C): true when it was one (and is used up).
  bool OnHiddenKey(int controlId, wchar_t key);
  void StartNotepad(const std::wstring& path);
  void ShowArchivedLogs();
  void ChangeLogLevel();
  void ConfigureBus();
  void SetLogLevel(int level);
  void ReportEngineError(short resultCode);
  void SetBusy(bool busy, bool wholeTab);
  int ShowOpenDialog(const std::wstring& title, const std::wstring& filter, const std::wstring& folder,
                     std::wstring* path, std::wstring* fileTitle);
  void ShowResultPicture(bool ok);

  // --- About boxes (about_boxes.cpp)
  void ShowAboutBox();
  void ShowDriversBox();
  static INT_PTR CALLBACK AboutProc(HWND dialog, UINT msg, WPARAM wparam, LPARAM lparam);
  static INT_PTR CALLBACK DriversProc(HWND dialog, UINT msg, WPARAM wparam, LPARAM lparam);

  // --- input rules of the text fields (field_input.cpp)
  bool OnFieldMessage(HWND field, UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* result);
  void OnFieldChange(int id);
  void OnFieldLostFocus(int id);
  void ValidateHexField(int id);
  void UpdateFieldVisibility();

  // --- device page (device_page.cpp)
  void FillDeviceTypes();
  void SelectDeviceType(int index);
  void OnDeviceTypeClick();
  void SelectStep(int step);
  void RefreshStepView();
  void LayoutManualMode();
  void LayoutAutoMode();
  void SetFlashTabOrder();
  void HideStepFrames();
  void EnableFlashButtons(bool enabled);
  void ShowCyclesField(bool visible);
  void ResetRomStatus();
  void ShowRomRows(bool romFamily);
  void PlaceResultColumns(int left, int lowerTop, int upperTop);
  void OnDelayAutoClick();
  // Data loaded becomes False; in the automatic layout the cycle's controls are disabled.
  void DropLoadedData();
  void FillDelayDefaults();
  int FindSectionIndex(const std::wstring& text) const;
  std::wstring SectionText() const;
  bool RomFamily() const { return FamilyOfIndex(currentDevice_) == DeviceFamily::kRom; }
  bool AutoLayout() const { return MenuChecked(IDM_VIEW_AUTO_MODE); }

  // --- step sequencer (step_sequencer.cpp)
 public:
  void OnFlashProgress(int percentage);

 private:
  void OnOpenFile();
  void OnSend();
  void OnAutoExec();
  void TrapCommand(const std::exception& fault, short result);
  void Log(const std::string& text);
  void LogAndShow(const std::string& text);
  void AddElapsedTime();
  void ShowElapsedTime();
  void SetRomStatus(int kind, int section, int step);
  void SetSectionLabel(int section, bool ok, int step);
  void LogMisr(const char* kind, int section, const std::string& misr);
  short RunAttempts(int attempts, const std::string& failureText, bool reportBeforeLog, bool addElapsed,
                    const std::function<short()>& attempt);
  short LoadFlashHexFile();
  short EnterIspWithRetries(const std::string& delayText, int attempts);
  short EraseSections(const std::string& delayText, int attempts, const std::string& sectionText,
                      bool blankCheck);
  short EraseManual(const std::string& delayText, int attempts, const std::string& modeText,
                    const std::string& startText, const std::string& endText);
  short WriteSections(const std::string& delayText, int attempts, const std::string& sectionText);
  short VerifySections(const std::string& delayText, int attempts, const std::string& sectionText);
  short VerifyManual(const std::string& delayText, int attempts, int state, const std::string& modeText,
                     const std::string& startText, const std::string& stopText);
  short LeaveIspWithRetries(int attempts);
  short RunAutoExecute(const std::string& writeDelayText, int attempts, bool alwaysEnterIsp, bool quickErase,
                       bool blankCheck);

  // --- scaler page (scaler_page.cpp, scaler_run.cpp)
  void FillScalerTypes();
  void LayoutScalerPage();
  void PlaceScalerPage();
  void SetScalerTabOrder();
  void EnableScalerButtons(bool enabled);
  void SelectScalerChannel(int channel);
  int GetScalerChannel() const;
  void ShowScalerStepResult(int step, int result);
  void ResetScalerResults();
  void ReportScalerError(int code);
  void OnScalerBrowse();
  // Reads the chosen file again; inside a run the busy state is left to the run.
  int LoadScalerHexFile(bool insideRun);
  void ScalerRun();
  static void ORVIK_PROGRESS_CALL ScalerProgressCallback(int32_t position);
  void OnScalerProgress(int32_t position);

  HINSTANCE instance_ = nullptr;
  HWND hwnd_ = nullptr;
  HWND tooltips_ = nullptr;
  HFONT font_ = nullptr;
  HFONT boldFont_ = nullptr;
  HACCEL accelerators_ = nullptr;
  int dpi_ = 96;
  std::map<int, HWND> controls_;
  std::map<int, COLORREF> labelColours_;
  std::map<int, bool> menuChecked_;
  std::map<int, bool> menuVisible_;

  EngineBindings engine_;
  StatusBar status_;
  OneKeyGate oneKeyGate_;
  ProfileFile settings_;
  IDispatch* scripting_ = nullptr;
  IDispatch* busProperties_ = nullptr;

  bool initialised_ = false;
  bool inIsp_ = false;
  bool debugLoggingAllowed_ = false;
  bool startupFailed_ = false;
  bool tabsLocked_ = false;  // busy: only the active tab may be shown
  bool changingField_ = false;
  int logLevel_ = 0;

  // device page
  int currentDevice_ = 0;
  int currentStep_ = 0;
  int layout_ = 1;
  bool dataLoaded_ = false;
  bool cyclesVisible_ = false;
  bool includeTest_ = false;
  int retries_ = 1;
  std::wstring hexPath_;
  std::wstring hexFolder_;
  long elapsedTotal_ = 0;
  int sectionStates_[5] = {1, 1, 1, 1, 0};  // Program, PK26, Character, Test: 1 erased, 2 programmed
  int lastDeviceListIndex_ = 0;

  // scaler page
  std::wstring scalerFolder_;
  std::wstring scalerHexPath_;
  std::wstring scalerHexTitle_;
  int32_t scalerHighestAddress_ = 0;
  bool scalerHexLoaded_ = false;
  ScalerLibrary scaler_;
};

}  // namespace orvik::frontend
