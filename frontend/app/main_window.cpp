/*
 * Builds and runs the main window. It registers the window classes, creates every control from the
 * MainWindowControls table and keeps a map from control ids to handles that every accessor goes
 * through. Table sizes are in twips and are converted with the screen DPI read in Create, so
 * Pixels and Twips rely on Create having set dpi_ first. The page and frame windows forward
 * commands, notifications, colour and draw requests to the top-level window, so Handle sees events
 * from controls at any depth. When StartUp fails, Create destroys the window with startupFailed_
 * set; WM_CLOSE then skips ShutDown and WM_DESTROY posts exit code 1.
 */
#include "main_window.h"

#include <windows.h>
#include <commctrl.h>

#include <set>

#include "control_ids.h"
#include "control_table.h"
#include "resource_ids.h"
#include "resource_text.h"

namespace orvik::frontend {

namespace {

// There are 1440 twips per inch, so at 96 dpi this width becomes MulDiv(9765, 96, 1440) = 651
// pixels, and the height of 7200 becomes 480.
constexpr int kWindowWidthTwips = 9765;
constexpr int kWindowHeightTwips = 7200;
constexpr COLORREF kLogBackground = RGB(255, 255, 255);

// Controls whose characters and focus changes the window watches.
const std::set<int>& WatchedFields() {
  // The four delay fields are kDelayTime0 and the three ids that follow it.
  static const std::set<int> kFields = {kMcmType,         kModeList,       kISPSend,         kRetries,
                                        kAutoExecCycles,  kModeByte,       kSectorAddrStart, kSectorAddrEnd,
                                        kVerifyStartAddr, kVerifyStopAddr, kDelayTime0,      kDelayTime0 + 1,
                                        kDelayTime0 + 2,  kDelayTime0 + 3};
  return kFields;
}

// FILETIME counts 100-nanosecond ticks, so dividing by 10,000,000 gives whole seconds; 25,000,000
// ticks give 2. This is the clock handed to oneKeyGate_.
int64_t WholeSecondsNow() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER ticks{};
  ticks.LowPart = now.dwLowDateTime;
  ticks.HighPart = now.dwHighDateTime;
  return static_cast<int64_t>(ticks.QuadPart / 10000000ULL);
}

}  // namespace

std::wstring DataLoadedText(const std::wstring& fileName) {
  return L"Data is loaded successfully. [ " + fileName + L" ]";
}

// settings_ stays null until Create opens the profile, which happens after CreateWindowExW
// returns, so WM_CREATE handling runs without it.
MainWindow::MainWindow() : oneKeyGate_(WholeSecondsNow), settings_(nullptr) {}

bool MainWindow::Create(HINSTANCE instance, int show) {
  instance_ = instance;
  WNDCLASSEXW main{};
  main.cbSize = sizeof main;
  main.lpfnWndProc = WindowProc;
  main.hInstance = instance;
  main.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  main.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  main.lpszClassName = kMainWindowClass;
  main.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  RegisterClassExW(&main);
  WNDCLASSEXW container{};
  container.cbSize = sizeof container;
  container.lpfnWndProc = ContainerProc;
  container.hInstance = instance;
  container.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  container.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  container.lpszClassName = kPageClass;
  // Pages and frames share ContainerProc and differ only in class name, which WM_PAINT checks
  // before drawing a frame border.
  RegisterClassExW(&container);
  container.lpszClassName = kFrameClass;
  RegisterClassExW(&container);

  HDC screen = GetDC(nullptr);
  // Read before CreateWindowExW, because WM_CREATE runs CreateControls, which converts every table
  // size through Pixels.
  dpi_ = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  const int width = Pixels(kWindowWidthTwips), height = Pixels(kWindowHeightTwips);
  const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  // Centres the window. On a 1920-pixel-wide screen, a 651-pixel window gets left = 634.
  const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  hwnd_ = CreateWindowExW(WS_EX_CONTROLPARENT, kMainWindowClass, kMainWindowCaption,
                          WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, left,
                          top, width, height, nullptr, nullptr, instance, this);
  if (!hwnd_) return false;
  settings_ = ProfileFile(hwnd_);
  accelerators_ = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_ACCELERATORS));
  if (!StartUp()) {
    // Set before DestroyWindow so that WM_DESTROY posts exit code 1 and no later activation calls
    // FirstActivation.
    startupFailed_ = true;
    DestroyWindow(hwnd_);
    return false;
  }
  ShowWindow(hwnd_, show);
  UpdateWindow(hwnd_);
  return true;
}

LRESULT CALLBACK MainWindow::WindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  MainWindow* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (msg == WM_NCCREATE) {
    self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  // Messages sent before WM_NCCREATE find no stored pointer and go to the default procedure.
  if (!self) return DefWindowProcW(hwnd, msg, wparam, lparam);
  return self->Handle(msg, wparam, lparam);
}

LRESULT CALLBACK MainWindow::ContainerProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_DRAWITEM:
      // GA_ROOT reaches the top-level window even from a frame inside a page. Its reply, such as a
      // colour brush, returns to the child control.
      return SendMessageW(GetAncestor(hwnd, GA_ROOT), msg, wparam, lparam);
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      wchar_t caption[256] = {};
      GetWindowTextW(hwnd, caption, 256);
      wchar_t className[32] = {};
      GetClassNameW(hwnd, className, 32);
      if (lstrcmpW(className, kFrameClass) == 0) {
        RECT client;
        GetClientRect(hwnd, &client);
        HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        RECT border = client;
        // The border's top is moved down half the text height, so the caption straddles the top
        // edge as in a group box.
        border.top += metrics.tmHeight / 2;
        DrawEdge(dc, &border, EDGE_ETCHED, BF_RECT);
        if (caption[0]) {
          SIZE extent{};
          GetTextExtentPoint32W(dc, caption, lstrlenW(caption), &extent);
          RECT textRect{8, 0, 8 + extent.cx + 4, metrics.tmHeight};
          // The fill hides the etched line under the caption. It spans from x = 8 to the text
          // width plus 12, and the text starts at x = 10, leaving 2 pixels of margin on each side.
          FillRect(dc, &textRect, GetSysColorBrush(COLOR_BTNFACE));
          SetBkMode(dc, TRANSPARENT);
          SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
          TextOutW(dc, 10, 0, caption, lstrlenW(caption));
        }
        SelectObject(dc, oldFont);
      }
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_SETFONT:
      // The default procedure keeps no font for these classes, so the handle is stored as a window
      // property and read back in WM_PAINT.
      SetPropW(hwnd, L"OrvikFont", reinterpret_cast<HANDLE>(wparam));
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(GetPropW(hwnd, L"OrvikFont"));
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProcW(hwnd, msg, wparam, lparam);
      // The frame caption is painted by WM_PAINT, so new text needs a repaint.
      InvalidateRect(hwnd, nullptr, TRUE);
      return result;
    }
    case WM_NCDESTROY:
      RemovePropW(hwnd, L"OrvikFont");
      break;
  }
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

LRESULT MainWindow::Handle(UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_CREATE:
      CreateControls();
      return 0;
    case WM_ACTIVATE:
      // Activation runs FirstActivation while initialised_ is false, and never after a failed
      // start-up.
      if (LOWORD(wparam) != WA_INACTIVE && !initialised_ && !startupFailed_) FirstActivation();
      break;
    case WM_COMMAND:
      OnCommand(LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam));
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      if (header->idFrom == static_cast<UINT_PTR>(kTabControl) && header->code == TCN_SELCHANGING)
        return tabsLocked_;
      if (header->idFrom == static_cast<UINT_PTR>(kTabControl) && header->code == TCN_SELCHANGE)
        OnTabSwitch();
      return 0;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      if (item->CtlID == static_cast<UINT>(kStatusBar)) status_.DrawPanel(*item);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      HDC dc = reinterpret_cast<HDC>(wparam);
      const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lparam));
      // The two status logs get a white background. Other labels and buttons use their colour from
      // labelColours_ or the system text colour.
      if (id == kISPStatus0 || id == kISPStatus1) {
        SetBkColor(dc, kLogBackground);
        return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
      }
      auto colour = labelColours_.find(id);
      SetTextColor(dc, colour != labelColours_.end() ? colour->second : GetSysColor(COLOR_BTNTEXT));
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_SIZE:
      status_.Resize();
      return 0;
    case WM_CLOSE:
      // ShutDown runs only when start-up succeeded.
      if (!startupFailed_) ShutDown();
      DestroyWindow(hwnd_);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(startupFailed_ ? 1 : 0);
      return 0;
  }
  return DefWindowProcW(hwnd_, msg, wparam, lparam);
}

void MainWindow::CreateControls() {
  font_ =
      CreateFontW(-MulDiv(8, dpi_, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"MS Sans Serif");
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  tooltips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                              WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, instance_, nullptr);
  // Setting a maximum width makes long tips wrap at 400 pixels.
  SendMessageW(tooltips_, TTM_SETMAXTIPWIDTH, 0, 400);

  // Rows whose parent is not made yet wait for a later pass.
  std::vector<const ControlRow*> pending;
  // The table may list a child before its parent. Each pass creates the rows whose parent already
  // exists and leaves the rest for the next pass.
  for (const ControlRow& row : MainWindowControls()) pending.push_back(&row);
  while (!pending.empty()) {
    std::vector<const ControlRow*> later;
    for (const ControlRow* row : pending) {
      if (row->parent != 0 && !controls_.count(row->parent)) {
        later.push_back(row);
        continue;
      }
      HWND parent = row->parent ? controls_[row->parent] : hwnd_;
      const bool container =
          lstrcmpW(row->windowClass, kPageClass) == 0 || lstrcmpW(row->windowClass, kFrameClass) == 0;
      HWND control =
          CreateWindowExW(container ? WS_EX_CONTROLPARENT : 0, row->windowClass,
                          row->literal ? row->literal : L"", row->style, Pixels(row->rect.left),
                          Pixels(row->rect.top), Pixels(row->rect.width), Pixels(row->rect.height), parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(row->id)), instance_, nullptr);
      controls_[row->id] = control;
      SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
      if (row->limit) SendMessageW(control, EM_LIMITTEXT, row->limit, 0);
      if (row->image) {
        HANDLE picture = LoadImageW(instance_, MAKEINTRESOURCEW(row->image), IMAGE_BITMAP, 0, 0, 0);
        SendMessageW(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
      }
      // Subclass id 1 carries this as reference data for FieldProc.
      if (WatchedFields().count(row->id))
        SetWindowSubclass(control, FieldProc, 1, reinterpret_cast<DWORD_PTR>(this));
    }
    // Without this stop the loop would never end; the rows left over get no window.
    if (later.size() == pending.size()) break;  // a parent that no row makes
    pending.swap(later);
  }
  // The status logs have no length limit: a long shift's log keeps growing.
  SendMessageW(Item(kISPStatus0), EM_SETLIMITTEXT, 0, 0);
  SendMessageW(Item(kISPStatus1), EM_SETLIMITTEXT, 0, 0);
  // A manual verify checks the erased state until the user chooses "Programmed".
  SetChecked(kVerifyErased, true);

  HWND tab = Item(kTabControl);
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<wchar_t*>(L"SELA Memory");
  // Tab 0 pairs with kISPStatus0 and tab 1 with kISPStatus1 in ActiveStatusLog.
  SendMessageW(tab, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  item.pszText = const_cast<wchar_t*>(L"Scaler Memory");
  SendMessageW(tab, TCM_INSERTITEMW, 1, reinterpret_cast<LPARAM>(&item));

  HWND bar =
      CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE | SBARS_TOOLTIPS, 0, 0, 0, 0, hwnd_,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStatusBar)), instance_, nullptr);
  // The status bar and the progress windows are not in the table, so they are registered by hand
  // for Item, and ApplyResourceTexts never gives them texts or tips.
  controls_[kStatusBar] = bar;
  SendMessageW(bar, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  HWND holder =
      CreateWindowExW(0, kPageClass, nullptr, WS_CHILD, 0, 0, 10, 10, hwnd_,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kProgressHolder)), instance_, nullptr);
  controls_[kProgressHolder] = holder;
  // The progress bar sits in a holder created without WS_VISIBLE, so it appears only when the
  // holder is shown.
  controls_[kProgressBar] =
      CreateWindowExW(0, PROGRESS_CLASSW, nullptr, WS_CHILD | WS_VISIBLE | PBS_SMOOTH, 0, 0, 10, 10, holder,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kProgressBar)), instance_, nullptr);
}

void MainWindow::ApplyResourceTexts() {
  for (const ControlRow& row : MainWindowControls()) {
    HWND control = Item(row.id);
    if (row.text) {
      const std::wstring text = LoadText(static_cast<UINT>(row.text));
      // An empty resource text leaves the table's literal in place.
      if (!text.empty()) SetWindowTextW(control, text.c_str());
    }
    if (row.tip) {
      static std::map<int, std::wstring> tipTexts;  // the tool tips keep pointers to them
      tipTexts[row.id] = LoadText(static_cast<UINT>(row.tip));
      TOOLINFOW tool{};
      tool.cbSize = sizeof tool;
      // TTF_IDISHWND makes uId the control's handle, and TTF_SUBCLASS lets the tool tip watch the
      // mouse itself.
      tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
      tool.hwnd = GetParent(control);
      tool.uId = reinterpret_cast<UINT_PTR>(control);
      tool.lpszText = &tipTexts[row.id][0];
      SendMessageW(tooltips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
  }
  BuildMenuBar();
}

void MainWindow::BuildMenuBar() {
  HMENU bar = CreateMenu();
  for (const MenuSpec& top : MainWindowMenus()) {
    // Only entries with parent 0 become popups. An id missing from menuVisible_ counts as visible,
    // and count is tested first so that operator[] inserts nothing.
    if (top.parent != 0 || (menuVisible_.count(top.id) && !menuVisible_[top.id])) continue;
    HMENU popup = CreatePopupMenu();
    for (const MenuSpec& item : MainWindowMenus()) {
      if (item.parent != top.id || (menuVisible_.count(item.id) && !menuVisible_[item.id])) continue;
      std::wstring text = LoadText(static_cast<UINT>(item.text));
      // After a tab character the menu right-aligns the shortcut. It is display text only; the
      // accelerator table does the work.
      if (item.shortcut) text += std::wstring(L"\t") + item.shortcut;
      AppendMenuW(popup, MF_STRING | (MenuChecked(item.id) ? MF_CHECKED : 0), static_cast<UINT_PTR>(item.id),
                  text.c_str());
    }
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup),
                LoadText(static_cast<UINT>(top.text)).c_str());
  }
  HMENU old = GetMenu(hwnd_);
  SetMenu(hwnd_, bar);
  // The old menu is destroyed only after SetMenu, so the window never holds a destroyed menu.
  // DestroyMenu also frees its popups.
  if (old) DestroyMenu(old);
  DrawMenuBar(hwnd_);
}

HWND MainWindow::Item(int id) const {
  auto it = controls_.find(id);
  // An unknown id gives a null handle, which is what the Win32 calls then receive.
  return it == controls_.end() ? nullptr : it->second;
}

int MainWindow::Pixels(int twips) const {
  // At 96 dpi each pixel is 15 twips, so 1440 twips become 96 pixels. MulDiv rounds to the nearest
  // value.
  return MulDiv(twips, dpi_, 1440);
}

int MainWindow::Twips(int pixels) const {
  // At 120 dpi one pixel is 12 twips. A round trip through Pixels can differ by rounding.
  return MulDiv(pixels, 1440, dpi_);
}

int MainWindow::TextWidth(const std::wstring& text) const {
  HDC dc = GetDC(hwnd_);
  HGDIOBJ old = SelectObject(dc, font_);
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  // Returned in twips so the result can go straight to Place.
  return Twips(extent.cx);
}

void MainWindow::Place(int id, int parentId, int left, int top, int width, int height) {
  HWND control = Item(id);
  HWND parent = parentId ? Item(parentId) : hwnd_;
  // Reparenting lets Place move a control between pages and frames; the coordinates are then
  // relative to the new parent.
  if (GetParent(control) != parent) SetParent(control, parent);
  MoveWindow(control, Pixels(left), Pixels(top), Pixels(width), Pixels(height), TRUE);
}

void MainWindow::PlaceAt(int id, int left, int top) {
  SetWindowPos(Item(id), nullptr, Pixels(left), Pixels(top), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT MainWindow::TwipsRect(int id) const {
  HWND control = Item(id);
  RECT r{};
  GetWindowRect(control, &r);
  // The two points are the RECT's corners, mapped from screen coordinates into the parent's client
  // coordinates.
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return RECT{Twips(r.left), Twips(r.top), Twips(r.right), Twips(r.bottom)};
}

void MainWindow::Show(int id, bool visible) {
  // SW_SHOWNA shows the control without activating it, so focus stays where it was.
  ShowWindow(Item(id), visible ? SW_SHOWNA : SW_HIDE);
}

void MainWindow::Enable(int id, bool enabled) {
  EnableWindow(Item(id), enabled);
  // The repaint lets a frame redraw its caption grey or normal, since ContainerProc checks
  // IsWindowEnabled.
  InvalidateRect(Item(id), nullptr, TRUE);
}

bool MainWindow::Visible(int id) const {
  // The style bit is read, so a control counts as visible even while its page is hidden.
  return (GetWindowLongW(Item(id), GWL_STYLE) & WS_VISIBLE) != 0;
}

bool MainWindow::Enabled(int id) const {
  return IsWindowEnabled(Item(id)) != FALSE;
}

void MainWindow::SetText(int id, const std::wstring& text) {
  SetWindowTextW(Item(id), text.c_str());
}

std::wstring MainWindow::Text(int id) const {
  HWND control = Item(id);
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  // The buffer holds the length plus a terminator and is then cut to the characters actually
  // copied.
  text.resize(static_cast<size_t>(GetWindowTextW(control, &text[0], static_cast<int>(text.size()))));
  return text;
}

bool MainWindow::Checked(int id) const {
  // The indeterminate state counts as unchecked.
  return SendMessageW(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void MainWindow::SetChecked(int id, bool checked) {
  SendMessageW(Item(id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void MainWindow::SetLabelColour(int id, COLORREF colour) {
  labelColours_[id] = colour;
  // The colour takes effect at the next WM_CTLCOLORSTATIC, hence the repaint.
  InvalidateRect(Item(id), nullptr, TRUE);
}

void MainWindow::SetLabelTextAndTip(int id, const std::wstring& text) {
  HWND label = Item(id);
  SetWindowTextW(label, text.c_str());
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = GetParent(label);
  tool.uId = reinterpret_cast<UINT_PTR>(label);
  // Asked without a text buffer, so that the tool tip copies no text into one.
  const bool known = SendMessageW(tooltips_, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)) != 0;
  tool.lpszText = const_cast<wchar_t*>(text.c_str());
  // A label that already has a tool gets its text updated; a new label gets a tool added.
  SendMessageW(tooltips_, known ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void MainWindow::SetTabOrder(const std::vector<int>& order) {
  for (const auto& [id, control] : controls_) {
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    // Only the ids listed in order keep a tab stop.
    if (style & WS_TABSTOP) SetWindowLongW(control, GWL_STYLE, style & ~WS_TABSTOP);
  }
  // The Tab key walks each container's children in z-order and enters a container where it
  // meets it. So each control, or the frame or page that holds it, goes right behind the one
  // before it in the same container. The main window's children keep their order (the pages
  // must lie above the tab control): the walk is a cycle, and the tab control still comes
  // right before the page.
  std::map<HWND, HWND> lastIn;  // container -> the child of it placed last
  // With order {A, B}, where A is in frame F on page P and B sits directly on P, A becomes F's
  // last child and F becomes P's last. B is then placed right behind F.
  for (int id : order) {
    HWND control = Item(id);
    SetWindowLongW(control, GWL_STYLE, GetWindowLongW(control, GWL_STYLE) | WS_TABSTOP);
    // The walk climbs from the control through its containers and stops at a direct child of the
    // main window, which is never moved.
    for (HWND node = control; GetParent(node) && GetParent(node) != hwnd_; node = GetParent(node)) {
      HWND container = GetParent(node);
      auto last = lastIn.find(container);
      if (last != lastIn.end()) {
        if (last->second == node) break;  // a container placed before, and its own ones too
        // Inserting after last->second puts node right below it in z-order, so it comes next in
        // the Tab walk.
        SetWindowPos(node, last->second, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      }
      lastIn[container] = node;
    }
  }
}

int MainWindow::ActiveTab() const {
  return static_cast<int>(SendMessageW(Item(kTabControl), TCM_GETCURSEL, 0, 0));
}

HWND MainWindow::ActiveStatusLog() const {
  return Item(ActiveTab() == 1 ? kISPStatus1 : kISPStatus0);
}

void MainWindow::ShowBitRate() {
  status_.ShowBitRate(ActiveTab() == 0 ? "SELA" : "QZ_4418");
}

bool MainWindow::PreviewKey(const MSG& msg) {
  // F9 is handled for the main window and any of its descendants, before accelerators and dialog
  // keys.
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_F9 && (msg.hwnd == hwnd_ || IsChild(hwnd_, msg.hwnd))) {
    OnF9();
    return true;
  }
  // Accelerators get the key before IsDialogMessageW, which handles Tab and arrow navigation
  // through the containers.
  if (accelerators_ && TranslateAcceleratorW(hwnd_, accelerators_, const_cast<MSG*>(&msg))) return true;
  return IsDialogMessageW(hwnd_, const_cast<MSG*>(&msg)) != FALSE;
}

}  // namespace orvik::frontend
