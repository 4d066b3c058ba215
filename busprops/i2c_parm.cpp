/*
 * Runs the per-thread modal bus-settings dialog. The dialog is built at run time from an empty
 * template of its own window class, and its controls come from a layout table. ShowModal blocks in
 * DialogBoxIndirectParamA while DialogProc routes messages to Handle, and WM_INITDIALOG builds the
 * controls, then Load fills them. Settings are written per device through ApplySettings, which
 * runs both when the device list changes and when OK is pressed. Interfaces are listed either by
 * GUID from the library or by entries in the INI file with numeric IDs. Close clears the device
 * list, so every showing needs its devices added again.
 */
#include "i2c_parm.h"

#include <cstdlib>
#include <memory>
#include <mutex>

#include "i2c_parm_layout.h"
#include "key_filter_edit.h"
#include "rules/bus_settings_text.h"
#include "rules/interface_list_rules.h"
#include "rules/twips.h"
#include "vex_head.h"

namespace orvik::busprops {

namespace {

constexpr const char* kFormClass = "VexBusPropertiesI2CParm";
constexpr const char* kInterfacesSection = "I2CInterfaces";
constexpr const char* kInterfaceIdKey = "ID";
constexpr const char* kExitCaption = "&Exit";
constexpr const char* kInvalidSettingsText = ": settings are not valid.";
constexpr const char* kErrorTitle = "Error";
constexpr DWORD kFormStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr DWORD kFormExStyle = WS_EX_DLGMODALFRAME;
constexpr const wchar_t* kFormFont = L"MS Shell Dlg";
constexpr WORD kFormFontPoints = 8;

HINSTANCE CodeModule() {
  HMODULE module = nullptr;
  // Looks up the module that contains this function rather than the process's executable, without
  // changing that module's reference count.
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&CodeModule), &module);
  return module;
}

// The form's window class: a dialog class of its own name (so the form is told apart
// from message boxes).
void RegisterFormClass() {
  // The class is registered once per process; UnregisterI2CParmClass removes it when the DLL is
  // unloaded.
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSEXA c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = DefDlgProcA;
    // A dialog class needs DLGWINDOWEXTRA so that DefDlgProcA has room for its data, including the
    // DWLP_USER slot DialogProc uses.
    c.cbWndExtra = DLGWINDOWEXTRA;
    c.hInstance = CodeModule();
    c.hCursor = LoadCursor(nullptr, IDC_ARROW);
    c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    c.lpszClassName = kFormClass;
    RegisterClassExA(&c);
  });
}

// An empty dialog template of the form's class: the controls come from the table.
std::vector<WORD> FormTemplate() {
  // The header is all zeros apart from the styles: no controls, and position and size zero, since
  // CreateControls sizes the window later. The WORD strings for menu, class, title and font follow
  // it, and DS_SETFONT requires the point size and face name.
  std::vector<WORD> t(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
  auto* head = reinterpret_cast<DLGTEMPLATE*>(t.data());
  head->style = kFormStyle;
  head->dwExtendedStyle = kFormExStyle;
  auto append = [&t](const wchar_t* text) {
    for (; *text; ++text) t.push_back(static_cast<WORD>(*text));
    t.push_back(0);
  };
  t.push_back(0);  // no menu
  // Each char is widened on its own, which is enough for the plain class name.
  std::wstring className(kFormClass, kFormClass + strlen(kFormClass));
  append(className.c_str());
  append(L"");  // the caption is set when the form loads
  t.push_back(kFormFontPoints);
  append(kFormFont);
  return t;
}

struct Dpi {
  int x, y;
};
Dpi ScreenDpi() {
  HDC screen = GetDC(nullptr);
  Dpi dpi{GetDeviceCaps(screen, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSY)};
  ReleaseDC(nullptr, screen);
  return dpi;
}

}  // namespace

void I2CParm::SetSlaveAddressingMode(bool eightBit) {
  addressFactor_ = eightBit ? kEightBitFactor : kSevenBitFactor;
}

void I2CParm::AddDeviceName(const std::string& name) {
  devices_.push_back(DeviceEntry{name, 0});
}

void I2CParm::ShowModal(const std::string& caption, const std::string& slaveCaption) {
  // window_ is non-null only while a dialog of this thread is running, so a nested call returns at
  // once.
  if (window_) return;  // already shown on this thread
  RegisterFormClass();
  caption_ = caption;
  slaveCaption_ = slaveCaption;
  const std::vector<WORD> form = FormTemplate();
  // The form never shows in the task bar: it is owned by the caller's active window, or,
  // for a caller without a window (a script host), by a hidden window of its own.
  HWND owner = GetActiveWindow();
  HWND hiddenOwner = nullptr;
  if (!owner) {
    hiddenOwner =
        CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, CodeModule(), nullptr);
    owner = hiddenOwner;
  }
  // Blocks until EndDialog; `this` arrives as the lparam of WM_INITDIALOG.
  DialogBoxIndirectParamA(CodeModule(), reinterpret_cast<const DLGTEMPLATE*>(form.data()), owner,
                          &I2CParm::DialogProc, reinterpret_cast<LPARAM>(this));
  // Cleared so that the next ShowModal on this thread can run.
  window_ = nullptr;
  if (hiddenOwner) DestroyWindow(hiddenOwner);
}

INT_PTR CALLBACK I2CParm::DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  I2CParm* self = nullptr;
  // Messages that arrive before WM_INITDIALOG find no pointer and get default handling by
  // returning FALSE.
  if (message == WM_INITDIALOG) {
    self = reinterpret_cast<I2CParm*>(lparam);
    SetWindowLongPtrA(window, DWLP_USER, lparam);
    self->window_ = window;
  } else {
    self = reinterpret_cast<I2CParm*>(GetWindowLongPtrA(window, DWLP_USER));
  }
  if (!self) return FALSE;
  try {
    return self->Handle(message, wparam, lparam);
  } catch (...) {
    return FALSE;  // no exception leaves a window procedure
  }
}

INT_PTR I2CParm::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      CreateControls();
      Load();
      // The caller's captions are set after Load, so they replace the defaults Load wrote.
      if (!caption_.empty()) SetWindowTextA(window_, caption_.c_str());
      if (!slaveCaption_.empty()) SetWindowTextA(Control(kSlaveFrame), slaveCaption_.c_str());
      return TRUE;
    }
    case WM_COMMAND:
      Command(LOWORD(wparam), HIWORD(wparam));
      return TRUE;
    case WM_CLOSE:  // the close box acts as Cancel
      Close(true);
      return TRUE;
  }
  return FALSE;
}

void I2CParm::Command(int id, int notification) {
  switch (id) {
    case kOkButton:
      if (notification == BN_CLICKED) OkClicked();
      break;
    case kCancelButton:
      if (notification == BN_CLICKED) Close(true);
      break;
    case IDCANCEL:  // Esc, whichever control has the focus
      // Unlike the Cancel button, Esc keeps interfaceGuids_.
      Close(false);
      break;
    case kInterfaceCombo:
      if (notification == CBN_SELCHANGE) InterfaceSelected();
      break;
    case kDeviceCombo:
      if (notification == CBN_SELCHANGE) DeviceChanged();
      break;
  }
}

void I2CParm::CreateControls() {
  const Dpi dpi = ScreenDpi();
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(window_, WM_GETFONT, 0, 0));
  size_t count = 0;
  const ControlRow* rows = I2CParmControls(&count);
  for (size_t i = 0; i < count; ++i) {
    const ControlRow& c = rows[i];
    int left = c.left, top = c.top;
    // Controls inside a frame use coordinates relative to it: a frame at (120, 240) twips and a
    // child at (60, 300) place the child at (180, 540).
    if (const ControlRow* frame = FindControlRow(c.container)) {
      left += frame->left;
      top += frame->top;
    }
    const DWORD exStyle = strcmp(c.className, "EDIT") == 0 ? WS_EX_CLIENTEDGE : 0;
    // The height includes listHeight so that a combo box has room for its drop-down list.
    HWND control = CreateWindowExA(
        exStyle, c.className, c.text, c.style, TwipsToPixels(left, dpi.x), TwipsToPixels(top, dpi.y),
        TwipsToPixels(c.width, dpi.x), TwipsToPixels(c.height + c.listHeight, dpi.y), window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), CodeModule(), nullptr);
    if (!control) continue;
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // items is a null-terminated array, and itemData, when present, runs parallel to it.
    for (int item = 0; c.items && c.items[item]; ++item) {
      const LRESULT at = SendMessageA(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.items[item]));
      if (c.itemData) SendMessageA(control, CB_SETITEMDATA, at, c.itemData[item]);
    }
    if (c.maxLength > 0) SendMessageA(control, EM_LIMITTEXT, c.maxLength, 0);
    if (c.filter != KeyFilter::kNone) FilterKeys(control, c.filter);
  }

  // The client area, or in the compact mode the whole window's height; centred on the owner
  // (on the work area when the owner is hidden).
  RECT frame{0, 0, TwipsToPixels(kClientWidthTwips, dpi.x), TwipsToPixels(kClientHeightTwips, dpi.y)};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(window_, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrA(window_, GWL_EXSTYLE)));
  const int width = frame.right - frame.left;
  const int height = displayMode_ == kCompactDisplay ? TwipsToPixels(kCompactWindowHeightTwips, dpi.y)
                                                     : frame.bottom - frame.top;
  RECT around{};
  HWND owner = GetWindow(window_, GW_OWNER);
  // With no owner, a hidden owner, or an owner rectangle that cannot be read, the dialog is
  // centred on the work area instead.
  if (!owner || !IsWindowVisible(owner) || !GetWindowRect(owner, &around))
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &around, 0);
  int x = around.left + (around.right - around.left - width) / 2;
  int y = around.top + (around.bottom - around.top - height) / 2;
  // Clamped so the title bar never starts above or left of the screen origin.
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  SetWindowPos(window_, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void I2CParm::Load() {
  SetWindowTextA(window_, kI2CParmCaption);
  if (displayMode_ == kNoAddressDisplay) ShowWindow(Control(kSlaveAddressBox), SW_HIDE);
  FillInterfaceList();
  for (DeviceEntry& device : devices_) {
    device.handle = library_.GetDeviceHandle(device.name);
    SendMessageA(Control(kDeviceCombo), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(device.name.c_str()));
  }
  // Devices are numbered from 1 in this class, and currentDevice_ is the device whose settings the
  // controls show.
  currentDevice_ = 1;
  SelectDevice(1);
  if (devices_.size() == 1) EnableWindow(Control(kDeviceCombo), FALSE);
  const std::string rate = std::to_string(rate_);
  // The rate is matched by its exact text, so 250 selects the item "250"; with no match the list
  // is left without a selection.
  const LRESULT item = SendMessageA(Control(kRepeatCombo), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(rate.c_str()));
  SendMessageA(Control(kRepeatCombo), CB_SETCURSEL, item == CB_ERR ? static_cast<WPARAM>(-1) : item, 0);
  ShowSettings(1);
}

void I2CParm::FillInterfaceList() {
  HWND list = Control(kInterfaceCombo);
  // Every load starts the GUID list afresh, so item i always names interfaceGuids_[i]
  // (Esc leaves the list of the last load behind).
  interfaceGuids_.clear();
  const VexDeviceHandle first = devices_.empty() ? 0 : library_.GetDeviceHandle(devices_[0].name);
  BusRecord record;
  // GUID mode is chosen only when the first device's record can be read and carries a GUID;
  // otherwise the interfaces come from the INI file.
  interfacesByGuid_ = ReadBusRecord(library_, first, &record) && !record.interfaceGuid.empty();
  if (interfacesByGuid_) {
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    std::string previous;
    // NextInterface(nullptr) gives the first interface and each later call takes the previous one;
    // an empty string ends the list.
    for (std::string next = library_.NextInterface(nullptr); !next.empty();
         next = library_.NextInterface(&previous)) {
      previous = next;
      interfaceGuids_.push_back(KeptInterfaceGuid(next));
      const std::string type = library_.InterfaceTypeText(interfaceGuids_.back());
      SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(type.c_str()));
    }
    return;
  }
  const std::string names = ReadIniString(kInterfacesSection, nullptr);
  // Each non-empty value in the section becomes an item whose data is the ID read for that value;
  // ShowSettings matches that ID against interfaceType.
  for (const std::string& key : InterfaceListKeys(CountKeyNames(names.data(), names.size()))) {
    const std::string value = ReadIniString(kInterfacesSection, key.c_str());
    if (value.empty()) continue;
    const LRESULT at = SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(value.c_str()));
    SendMessageA(list, CB_SETITEMDATA, at, ReadIniInt(value, kInterfaceIdKey));
  }
}

void I2CParm::ShowSettings(int device) {
  const VexDeviceHandle handle =
      device >= 1 && device <= static_cast<int>(devices_.size()) ? devices_[device - 1].handle : 0;
  BusRecord record;
  ReadBusRecord(library_, handle, &record);
  SetWindowTextA(Control(kBitrateBox), BitrateText(record.bitrate).c_str());
  // Only ports 1 to 3 check an option; any other value leaves the options as they were.
  if (record.printerPort >= 1 && record.printerPort <= 3)
    CheckRadioButton(window_, kPortOption1, kPortOption3, kPortOption1 + record.printerPort - 1);

  HWND list = Control(kInterfaceCombo);
  const LRESULT items = SendMessageA(list, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < items; ++i) {
    const bool matches =
        interfacesByGuid_
            ? static_cast<size_t>(i) < interfaceGuids_.size() &&
                  InterfaceGuidMatches(interfaceGuids_[static_cast<size_t>(i)], record.interfaceGuid)
            : SendMessageA(list, CB_GETITEMDATA, i, 0) == static_cast<std::int16_t>(record.interfaceType);
    if (matches) {
      SendMessageA(list, CB_SETCURSEL, i, 0);
      InterfaceSelected();  // a selection made here is followed by the list's click
      break;
    }
  }
  SetWindowTextA(Control(kSlaveAddressBox), SlaveAddressText(record.deviceAddress, addressFactor_).c_str());
  CheckDlgButton(window_, kErrorEnableCheck,
                 library_.GetMessageBoxOnErrors(handle) != 0 ? BST_CHECKED : BST_UNCHECKED);
}

void I2CParm::InterfaceSelected() {
  int portKind = 0;
  if (interfacesByGuid_) {
    HCURSOR normal = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    const VexDeviceHandle first = devices_.empty() ? 0 : devices_[0].handle;
    const std::string firstName = devices_.empty() ? std::string() : devices_[0].name;
    BusRecord probe, keep;
    // probe and keep are both read from the first device. probe briefly takes the selected GUID,
    // unsaved, so that DriverMetric can report the port kind, and keep is then written back. A
    // selection in the list therefore never leaves the device changed, and a DriverMetric error
    // counts as port kind 0.
    ReadBusRecord(library_, first, &probe);
    ReadBusRecord(library_, first, &keep);
    const LRESULT selected = SendMessageA(Control(kInterfaceCombo), CB_GETCURSEL, 0, 0);
    probe.interfaceGuid = selected >= 0 && static_cast<size_t>(selected) < interfaceGuids_.size()
                              ? interfaceGuids_[static_cast<size_t>(selected)]
                              : std::string();
    probe.saveToDatabase = 0;
    WriteBusRecord(library_, first, &probe);
    if (library_.DriverMetric(firstName, 0, &portKind) != 0) portKind = 0;
    WriteBusRecord(library_, first, &keep);
    SetCursor(normal);
  }
  // The port frame and every control inside it are shown or hidden together.
  const int show = portKind == kNoPortKind ? SW_HIDE : SW_SHOW;
  size_t count = 0;
  const ControlRow* rows = I2CParmControls(&count);
  for (size_t i = 0; i < count; ++i) {
    if (rows[i].id == kPortFrame || rows[i].container == kPortFrame) ShowWindow(Control(rows[i].id), show);
  }
  if (portKind != kNoPortKind)
    CaptionPortOptions(portKind == kSerialPortKind ? kSerialPortCaptions : kPrinterPortCaptions);
}

bool I2CParm::ApplySettings(int device) {
  const bool known = device >= 1 && device <= static_cast<int>(devices_.size());
  const VexDeviceHandle handle = known ? devices_[device - 1].handle : 0;
  const std::string name = known ? devices_[device - 1].name : std::string();

  BusRecord keep;
  // The stored record is read first: its address feeds SlaveAddressFromText, and it is the record
  // restored if the new settings are rejected.
  const bool keepRead = ReadBusRecord(library_, handle, &keep);
  const auto address =
      SlaveAddressFromText(ControlText(kSlaveAddressBox), addressFactor_, keep.deviceAddress);
  const auto bitrate = BitrateFromText(ControlText(kBitrateBox));
  const LRESULT selected = SendMessageA(Control(kInterfaceCombo), CB_GETCURSEL, 0, 0);

  bool taken = false;
  // Nothing is written unless the address and bitrate parse and an interface is selected; every
  // other case goes straight to the error path.
  if (address && bitrate && selected >= 0) {
    BusRecord settings;
    settings.deviceAddress = *address;
    settings.printerPort = static_cast<std::uint16_t>(SelectedPortOption());
    settings.bitrate = *bitrate;
    settings.saveToDatabase = 1;
    if (interfacesByGuid_) {
      if (static_cast<size_t>(selected) < interfaceGuids_.size())
        settings.interfaceGuid = interfaceGuids_[static_cast<size_t>(selected)];
      // In GUID mode the numeric type is written as 0, so only the GUID names the interface.
      settings.interfaceType = 0;
    } else {
      settings.interfaceType =
          static_cast<std::uint16_t>(SendMessageA(Control(kInterfaceCombo), CB_GETITEMDATA, selected, 0));
    }
    taken = WriteBusRecord(library_, handle, &settings);
  }
  if (taken) {
    // After the first accepted write the Cancel button reads Exit, because the changes can no
    // longer be cancelled.
    if (ControlText(kCancelButton) != kExitCaption) SetWindowTextA(Control(kCancelButton), kExitCaption);
    library_.MessageBoxOnErrors(handle,
                                IsDlgButtonChecked(window_, kErrorEnableCheck) == BST_CHECKED ? 1 : 0);
    return true;
  }

  MessageBoxA(window_, (name + kInvalidSettingsText).c_str(), kErrorTitle, MB_OK | MB_ICONEXCLAMATION);
  // The settings found before are stored again, unless they could not be read at all.
  if (keepRead) {
    keep.saveToDatabase = 1;
    WriteBusRecord(library_, handle, &keep);
  }
  // The failed device is selected again and its settings redisplayed, discarding what was typed.
  SelectDevice(device);
  ShowSettings(device);
  return false;
}

void I2CParm::DeviceChanged() {
  // The flag is set only while SelectDevice changes the selection itself.
  if (suppressDeviceClick_) return;
  // The new choice is read before ApplySettings, because a failure selects the previous device
  // again.
  const int chosen = static_cast<int>(SendMessageA(Control(kDeviceCombo), CB_GETCURSEL, 0, 0)) + 1;
  if (!ApplySettings(currentDevice_)) return;  // the previous device is selected again
  currentDevice_ = chosen;
  ShowSettings(chosen);
}

void I2CParm::OkClicked() {
  const int device = static_cast<int>(SendMessageA(Control(kDeviceCombo), CB_GETCURSEL, 0, 0)) + 1;
  if (!ApplySettings(device)) return;
  const std::string rate = ControlText(kRepeatCombo);
  // The rate changes only on an accepted OK with non-empty text; text that is not a number gives
  // 0.
  if (!rate.empty()) rate_ = static_cast<std::int32_t>(std::strtol(rate.c_str(), nullptr, 10));
  Close(true);
}

void I2CParm::Close(bool emptyInterfaceGuids) {
  devices_.clear();
  // Esc passes false and keeps the GUID list, which the next FillInterfaceList clears anyway.
  if (emptyInterfaceGuids) interfaceGuids_.clear();
  EndDialog(window_, 0);
}

std::string I2CParm::ControlText(int id) const {
  HWND control = Control(id);
  const int length = GetWindowTextLengthA(control);
  // One extra char leaves room for the terminator, and the string is then cut to the count
  // actually copied.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const int copied = GetWindowTextA(control, &text[0], length + 1);
  text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
  return text;
}

void I2CParm::SelectDevice(int device) {
  suppressDeviceClick_ = true;
  SendMessageA(Control(kDeviceCombo), CB_SETCURSEL, static_cast<WPARAM>(device - 1), 0);
  suppressDeviceClick_ = false;
}

int I2CParm::SelectedPortOption() const {
  for (int port = 1; port <= 3; ++port) {
    if (IsDlgButtonChecked(window_, kPortOption1 + port - 1) == BST_CHECKED) return port;
  }
  // 0 means that no port option is checked.
  return 0;
}

void I2CParm::CaptionPortOptions(const char* const captions[3]) {
  for (int i = 0; i < 3; ++i) SetWindowTextA(Control(kPortOption1 + i), captions[i]);
}

void UnregisterI2CParmClass(HINSTANCE module) {
  UnregisterClassA(kFormClass, module);
}

I2CParm& ThreadI2CParm() {
  // Each thread gets its own dialog, created on first use over the process's library and destroyed
  // when the thread ends.
  thread_local std::unique_ptr<I2CParm> instance;
  if (!instance) instance.reset(new I2CParm(ProcessVexBusLibrary()));
  return *instance;
}

}  // namespace orvik::busprops
