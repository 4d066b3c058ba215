// The two About boxes of the Help menu.
#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "engine_bindings.h"
#include "file_helpers.h"
#include "main_window.h"
#include "registry.h"
#include "resource_ids.h"
#include "resource_text.h"
#include "text_convert.h"

namespace orvik::frontend {

namespace {

constexpr wchar_t kCaption[] = L"ORVIK";
// The interface text from VBGetNextInterface is appended directly to this key, which is why it
// ends in a backslash.
constexpr char kInterfacesKey[] = "Software\\Dravina\\I2c Drivers\\";
// The interface type read from the first key is appended here to reach that driver's service
// entry.
constexpr char kServicesKey[] = "System\\CurrentControlSet\\Services\\";

// Sizes in twips.
constexpr int kAboutWidth = 5925, kAboutHeight = 3000;
constexpr int kTitlePoints100 = 975;  // the title's font: "MS Sans Serif" 9.75 point bold
// Vertical gaps of the drivers box, converted with Pixels when the lines and OK are moved below
// the last row.
constexpr int kLineBelowRows = 100, kSecondLineBelow = 10, kOkBelowLine = 150, kBoxBelowOk = 1800;

// Lives on the stack of ShowAboutBox or ShowDriversBox while the modal dialog runs; the dialog
// procedures reach it through DWLP_USER and delete the fonts they created in WM_DESTROY (title
// stays null in the drivers box).
struct AboutContext {
  MainWindow* window;
  HFONT bold = nullptr;
  HFONT title = nullptr;
};

// Replaces a numbered text of a dialog control by the string-table text.
void ApplyNumberedText(HWND dialog, int control) {
  // The dialog template holds a string-table number as the control's text; if LoadText gives
  // nothing for that number, the template's text is left in place.
  wchar_t number[32] = {};
  GetDlgItemTextW(dialog, control, number, 32);
  const std::wstring text = LoadText(static_cast<UINT>(_wtoi(number)));
  if (!text.empty()) SetDlgItemTextW(dialog, control, text.c_str());
}

// Same as ApplyNumberedText, but for the dialog's caption.
void ApplyCaption(HWND dialog) {
  wchar_t number[32] = {};
  GetWindowTextW(dialog, number, 32);
  const std::wstring text = LoadText(static_cast<UINT>(_wtoi(number)));
  if (!text.empty()) SetWindowTextW(dialog, text.c_str());
}

HFONT TitleFont(int dpi) {
  // A negative height selects by character height: at 96 dpi, MulDiv(975, 96, 7200) = 13 pixels,
  // which is 9.75 points at 72 points per inch, with the points kept in hundredths.
  return CreateFontW(-MulDiv(kTitlePoints100, dpi, 7200), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE,
                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                     L"MS Sans Serif");
}

// Gives the box its outer size and centres it on its owner again.
void SizeOnOwner(HWND dialog, int width, int height) {
  RECT owner{};
  GetWindowRect(GetWindow(dialog, GW_OWNER), &owner);
  // Both rectangles are in screen coordinates; with an owner spanning x 100 to 900 and a width of
  // 400, the box goes to x = (1000 - 400) / 2 = 300.
  SetWindowPos(dialog, nullptr, (owner.left + owner.right - width) / 2,
               (owner.top + owner.bottom - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Copies the dialog's own font and changes only the weight, so face and size match the other
// controls; the caller deletes the result.
HFONT BoldFont(HWND dialog) {
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)), sizeof font, &font);
  font.lfWeight = FW_BOLD;
  return CreateFontIndirectW(&font);
}

std::wstring ProgramFile() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

void StartSystemInfo(HWND owner) {
  std::wstring path;
  // The full program path from one registry value is preferred; otherwise a folder from another
  // value is used, and only if MSINFO32.EXE exists there.
  if (auto value =
          ReadRegistryText(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", L"PATH")) {
    path = *value;
  } else if (auto folder = ReadRegistryText(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Shared Tools Location",
                                            L"MSINFO")) {
    if (FileExists(*folder + L"\\MSINFO32.EXE")) path = *folder + L"\\MSINFO32.EXE";
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // Quoted so a path with blanks stays one program name on the command line.
  std::wstring command = L"\"" + path + L"\"";
  // An empty path and a failed start give the same message.
  if (path.empty() || !CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                      &startup, &process)) {
    MessageBoxW(owner, L"System Information Is Unavailable At This Time", kCaption, MB_OK);
    return;
  }
  // The tool runs on its own; both handles are closed at once, since nothing waits for it.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

struct InterfaceRow {
  std::wstring type;
  std::wstring version;
};

// The installed bus interfaces with their driver versions, walked from a null text.
std::vector<InterfaceRow> InstalledInterfaces() {
  std::vector<InterfaceRow> rows;
  HMODULE vex = GetModuleHandleW(L"vexapi32.dll");
  // Uses the DLL if it is already loaded, otherwise loads it; this function never frees it.
  if (!vex) vex = LoadLibraryW(L"vexapi32.dll");
  if (!vex) return rows;
  using NextInterface = BSTR(WINAPI*)(BSTR);
  auto next = reinterpret_cast<NextInterface>(
      reinterpret_cast<void (*)()>(GetProcAddress(vex, "VBGetNextInterface")));
  if (!next) return rows;
  // A platform value of 3 skips the built-in table below, so every interface is then looked up in
  // the registry.
  const bool nt = GetWindowsPlatform() == 3;
  struct BuiltIn {
    const char* guid;
    const wchar_t* type;
  };
  // Interfaces recognised by their text without a registry lookup; each gets the same driver file
  // name.
  static const BuiltIn kBuiltIn[] = {{"{9C6B80A0-61ED-11d2-A07C-0000F68A2A09}", L"Hardwareless"},
                                     {"{9C6B80A1-61ED-11d2-A07C-0000F68A2A09}", L"SingleMaster"},
                                     {"{00DA5BA0-2540-11d1-8110-00400534438D}", L"MultiMaster"}};
  std::string current;
  BSTR given = nullptr;  // the walk starts with a null text
  // guard bounds the walk at 256 interfaces, in case the enumeration never returns an empty text.
  for (int guard = 0; guard < 256; ++guard) {
    // Each call takes the previous result and returns the next, so the previous BSTR is freed only
    // after the call; the last one is freed after the loop.
    BSTR found = next(given);
    SysFreeString(given);
    given = found;
    // The BSTR's contents are read as narrow bytes, cut at the first zero or at its byte length; a
    // null or empty result ends the list.
    current = found ? std::string(reinterpret_cast<const char*>(found),
                                  strnlen(reinterpret_cast<const char*>(found), SysStringByteLen(found)))
                    : std::string();
    if (current.empty()) break;
    std::wstring type, driver, image;
    bool builtIn = false;
    if (!nt) {
      for (const BuiltIn& entry : kBuiltIn) {
        // Case-insensitive match; the loop goes on after a hit, so a later matching entry would
        // overwrite an earlier one.
        if (_stricmp(entry.guid, current.c_str()) == 0) {
          type = entry.type;
          driver = L"Sandrel.dll";
          builtIn = true;
        }
      }
    }
    if (!builtIn) {
      cRegistry registry;
      registry.RootKey(HKEY_LOCAL_MACHINE);
      registry.DefaultValue(std::string());
      // A missing value reads as the empty text; one that exists but cannot be read ends the list.
      auto read = [&registry](const std::string& key, const char* name, std::wstring* text) {
        registry.Key(key);
        registry.ValueName(name);
        if (!registry.GetValue()) return false;
        const auto* value = std::get_if<std::string>(&registry.Value());
        *text = value ? Widen(*value) : std::wstring();
        return true;
      };
      // Reads the interface's type (default value) and driver file, then the ImagePath of the
      // service named by that type; a failed read or an empty driver stops the walk, and the rows
      // found so far are kept.
      const std::string key = kInterfacesKey + current;
      if (!read(key, "", &type) || !read(key, "FileName", &driver) ||
          !read(kServicesKey + Narrow(type), "ImagePath", &image) || driver.empty())
        break;
    }
    // A driver ending in ".dll" in any case gives its own version, otherwise the service's image
    // file is asked; built-in rows have no image, but their driver is Sandrel.dll, so the image is
    // not needed.
    const bool dll = driver.size() >= 4 && _wcsicmp(driver.c_str() + driver.size() - 4, L".dll") == 0;
    std::wstring version = RetrieveFileInfoString(dll ? driver : image, L"FileVersion");
    rows.push_back({type, version.empty() ? L"Unknown" : version});
  }
  SysFreeString(given);
  return rows;
}

// Puts a static control just below the control `below`, with the same left, width and height,
// after mapping its screen rectangle to dialog client coordinates; a header at top 20 and bottom
// 36 puts the row at 36 with height 16.
void AddRow(HWND dialog, int id, int below, const std::wstring& text) {
  RECT r{};
  GetWindowRect(GetDlgItem(dialog, below), &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  HWND row = CreateWindowExW(0, WC_STATICW, text.c_str(), WS_CHILD | WS_VISIBLE | SS_NOPREFIX, r.left,
                             r.bottom, r.right - r.left, r.bottom - r.top, dialog,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  // The new control would otherwise draw in the system font instead of the dialog's font.
  SendMessageW(row, WM_SETFONT, SendMessageW(dialog, WM_GETFONT, 0, 0), FALSE);
}

// Bottom edge in dialog client coordinates, the same space MoveTo and AddRow place controls in.
int Bottom(HWND dialog, int id) {
  RECT r{};
  GetWindowRect(GetDlgItem(dialog, id), &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r.bottom;
}

// Keeps the control's left edge and size and changes only its top.
void MoveTo(HWND dialog, int id, int top) {
  RECT r{};
  HWND control = GetDlgItem(dialog, id);
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  MoveWindow(control, r.left, top, r.right - r.left, r.bottom - r.top, TRUE);
}

}  // namespace

INT_PTR CALLBACK MainWindow::AboutProc(HWND dialog, UINT msg, WPARAM wparam, LPARAM lparam) {
  // Null for messages that arrive before WM_INITDIALOG stores the context, which is why WM_DESTROY
  // checks it.
  auto* context = reinterpret_cast<AboutContext*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      context = reinterpret_cast<AboutContext*>(lparam);
      SetWindowLongPtrW(dialog, DWLP_USER, lparam);
      context->bold = BoldFont(dialog);
      context->title = TitleFont(context->window->dpi_);
      // The fixed outer size is given in twips and converted with the window's dpi before
      // centring.
      SizeOnOwner(dialog, context->window->Pixels(kAboutWidth), context->window->Pixels(kAboutHeight));
      ApplyCaption(dialog);
      for (int id :
           {IDOK, IDC_ABOUT_SYSINFO, IDC_ABOUT_VERSION, IDC_ABOUT_FLASH_VERSION, IDC_ABOUT_ARDO_VERSION})
        ApplyNumberedText(dialog, id);
      SetDlgItemTextW(dialog, IDC_ABOUT_DISCLAIMER, LoadText(IDS_ABOUT_NOTICE).c_str());
      const std::wstring program = ProgramFile();
      SetDlgItemTextW(dialog, IDC_ABOUT_TITLE, RetrieveFileInfoString(program, L"ProductName").c_str());
      SetDlgItemTextW(dialog, IDC_ABOUT_DESCRIPTION,
                      RetrieveFileInfoString(program, L"FileDescription").c_str());
      SendDlgItemMessageW(dialog, IDC_ABOUT_TITLE, WM_SETFONT, reinterpret_cast<WPARAM>(context->title),
                          FALSE);
      SendDlgItemMessageW(dialog, IDC_ABOUT_VERSION, WM_SETFONT, reinterpret_cast<WPARAM>(context->bold),
                          FALSE);
      // With major 2 and minor 5, the label reads the release text followed by " 2.5".
      const std::wstring release = LoadText(IDS_RELEASE) + L" " + std::to_wstring(ORVIK_VERSION_MAJOR) +
                                   L"." + std::to_wstring(ORVIK_VERSION_MINOR);
      SetDlgItemTextW(dialog, IDC_ABOUT_VERSION, release.c_str());
      std::wstring flash;
      // A failing engine call leaves the version empty, and the label then shows only the
      // "version" prefix.
      try {
        flash = context->window->engine_.FileVersionGet();
      } catch (const ComFailure&) {
      }
      SetDlgItemTextW(dialog, IDC_ABOUT_FLASH_VERSION, (LoadText(IDS_VERSION) + L" " + flash).c_str());
      const std::wstring ardo = RetrieveFileInfoString(L"Ardo_Ifc_Vex.dll", L"FileVersion");
      SetDlgItemTextW(dialog, IDC_ABOUT_ARDO_VERSION, (LoadText(IDS_VERSION) + L" " + ardo).c_str());
      SetFocus(GetDlgItem(dialog, IDOK));  // not the notice, which would show all selected
      // FALSE because focus was already set; returning TRUE would let the dialog manager move
      // focus to its default control.
      return FALSE;
    }
    case WM_CTLCOLORSTATIC:
      if (GetDlgCtrlID(reinterpret_cast<HWND>(lparam)) == IDC_ABOUT_DISCLAIMER) {
        // Created once on first use and kept for the process, so repeated repaints and later boxes
        // reuse the same brush.
        static HBRUSH grey = CreateSolidBrush(RGB(192, 192, 192));
        SetBkColor(reinterpret_cast<HDC>(wparam), RGB(192, 192, 192));
        return reinterpret_cast<INT_PTR>(grey);
      }
      break;
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
        // Esc and OK both close with IDOK; ShowAboutBox and ShowDriversBox ignore the result.
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wparam) == IDC_ABOUT_SYSINFO) {
        StartSystemInfo(dialog);
        return TRUE;
      }
      break;
    case WM_DESTROY:
      // Deletes the fonts created in WM_INITDIALOG; there is nothing to delete if WM_INITDIALOG
      // never ran.
      if (context) {
        DeleteObject(context->bold);
        DeleteObject(context->title);
      }
      break;
  }
  return FALSE;
}

INT_PTR CALLBACK MainWindow::DriversProc(HWND dialog, UINT msg, WPARAM wparam, LPARAM lparam) {
  auto* context = reinterpret_cast<AboutContext*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      context = reinterpret_cast<AboutContext*>(lparam);
      SetWindowLongPtrW(dialog, DWLP_USER, lparam);
      context->bold = BoldFont(dialog);
      ApplyCaption(dialog);
      for (int id : {IDOK, IDC_DRIVERS_TITLE, IDC_DRIVERS_TYPE_HEAD, IDC_DRIVERS_VERSION_HEAD})
        ApplyNumberedText(dialog, id);
      for (int id : {IDC_DRIVERS_TYPE_HEAD, IDC_DRIVERS_VERSION_HEAD})
        SendDlgItemMessageW(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(context->bold), FALSE);
      // Each new row goes under the previous one in its column; with no interfaces, the lines and
      // OK follow the headers directly.
      int lastType = IDC_DRIVERS_TYPE_HEAD, lastVersion = IDC_DRIVERS_VERSION_HEAD;
      int n = 0;
      for (const InterfaceRow& row : InstalledInterfaces()) {
        AddRow(dialog, IDC_DRIVERS_ROW0 + n, lastType, row.type);
        AddRow(dialog, IDC_DRIVERS_VERSION_ROW0 + n, lastVersion, row.version);
        lastType = IDC_DRIVERS_ROW0 + n;
        lastVersion = IDC_DRIVERS_VERSION_ROW0 + n;
        ++n;
      }
      // Lines and OK below the last row; the box grows with the list.
      const MainWindow& window = *context->window;
      // Only the type column's last row is measured, since both columns get rows of the same
      // height at the same tops.
      const int lineTop = Bottom(dialog, lastType) + window.Pixels(kLineBelowRows);
      MoveTo(dialog, IDC_DRIVERS_LINE1, lineTop);
      MoveTo(dialog, IDC_DRIVERS_LINE0, lineTop + window.Pixels(kSecondLineBelow));
      MoveTo(dialog, IDOK, lineTop + window.Pixels(kOkBelowLine));
      RECT box{};
      GetWindowRect(dialog, &box);
      // Keeps the outer width and sets the outer height to OK's client bottom plus the margin,
      // then centres the box on its owner again.
      SizeOnOwner(dialog, box.right - box.left, Bottom(dialog, IDOK) + window.Pixels(kBoxBelowOk));
      // TRUE lets the dialog manager set focus to its default control.
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      break;
    case WM_DESTROY:
      if (context) DeleteObject(context->bold);
      break;
  }
  return FALSE;
}

void MainWindow::ShowAboutBox() {
  // A stack object is enough: DialogBoxParamW returns only after the modal box has closed and its
  // procedure has finished with the context.
  AboutContext context{this};
  DialogBoxParamW(instance_, MAKEINTRESOURCEW(IDD_ABOUT), hwnd_, AboutProc,
                  reinterpret_cast<LPARAM>(&context));
}

void MainWindow::ShowDriversBox() {
  AboutContext context{this};
  DialogBoxParamW(instance_, MAKEINTRESOURCEW(IDD_ABOUT_DRIVERS), hwnd_, DriversProc,
                  reinterpret_cast<LPARAM>(&context));
}

}  // namespace orvik::frontend
