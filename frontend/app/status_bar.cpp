/*
 * Drives the status bar: two owner-drawn LED panels painted from bitmaps, a bit-rate panel, a
 * status-text panel and a progress bar whose holder window is moved into the status panel. Setup
 * must run before the other methods: it loads the bitmaps, attaches the LEDs and reparents the
 * holder, and Resize then keeps the panel edges and the holder in step with the bar's size. Status
 * text and log lines pass only with a UI message tag. Close gives the holder back to the main
 * window and deletes the bitmaps.
 */
#include "status_bar.h"

#include <windows.h>
#include <commctrl.h>

#include "display_texts.h"
#include "message_tags.h"
#include "resource_ids.h"
#include "text_convert.h"
#include "vexapi32.h"

namespace orvik::frontend {

namespace {

// DrawPanel indexes the loaded pictures by the LED status, so this order must match the status
// values.
constexpr int kLedPictures[4] = {IDB_LED_GREY, IDB_LED_GREEN, IDB_LED_RED, IDB_LED_YELLOW};
// Minimum widths in twips and the tool tips of the panels.
constexpr int kPanelMinTwips[StatusBar::kPanelCount] = {100, 100, 900, 2000};
constexpr const wchar_t* kPanelTips[StatusBar::kPanelCount] = {
    L"I2C Communication status", L"Error indication", L"I2C Communication speed (kbit/s)",
    L"I2C Status message"};
constexpr int kLedWidth = 14, kLedHeight = 12;

// 1440 twips per inch: at 96 dpi, 900 twips give 60 pixels.
int TwipsToPixels(int twips) {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return MulDiv(twips, dpi, 1440);
}

}  // namespace

void Led::SetStatus(short status) {
  status_ = status;
  // The status is stored even when out of range or unattached; only an in-range status on an
  // attached bar is sent for drawing.
  if (status < kLedGrey || status > kLedYellow || !host_) return;
  // Owner-drawn panel: the item data is the status; the status bar draws its picture.
  SendMessageW(host_, SB_SETTEXTW, static_cast<WPARAM>(panel_) | SBT_OWNERDRAW, static_cast<LPARAM>(status));
}

void StatusBar::Setup(HWND mainWindow, HWND statusBar, HWND progressHolder, HWND progressBar) {
  main_ = mainWindow;
  bar_ = statusBar;
  holder_ = progressHolder;
  progress_ = progressBar;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  for (int i = 0; i < 4; ++i) {
    pictures_[static_cast<size_t>(i)] =
        static_cast<HBITMAP>(LoadImageW(instance, MAKEINTRESOURCEW(kLedPictures[i]), IMAGE_BITMAP, 0, 0, 0));
  }
  commLed_.Attach(bar_, kPanelCommLed);
  errorLed_.Attach(bar_, kPanelErrorLed);
  Resize();
  for (int i = 0; i < kPanelCount; ++i)
    SendMessageW(bar_, SB_SETTIPTEXTW, i, reinterpret_cast<LPARAM>(kPanelTips[i]));
  commLed_.SetStatus(kLedGrey);
  errorLed_.SetStatus(kLedGrey);
  SendMessageW(bar_, SB_SETTEXTW, kPanelBitRate, reinterpret_cast<LPARAM>(L""));
  // Resize runs again after the holder is reparented so it is moved into the status panel.
  SetParent(holder_, bar_);
  Resize();
  InitProgress(false, 1);
}

void StatusBar::Resize() {
  if (!bar_) return;
  // Makes the bar refit its parent before its client width is read.
  SendMessageW(bar_, WM_SIZE, 0, 0);
  RECT client{};
  GetClientRect(bar_, &client);
  // The LED panel is at least 22 pixels wide; at 96 dpi the 100-twip minimum is only 6 pixels, so
  // 22 wins.
  const int led = std::max(TwipsToPixels(kPanelMinTwips[kPanelCommLed]), kLedWidth + 8);
  const int rate = TwipsToPixels(kPanelMinTwips[kPanelBitRate]);
  // Right edges of the panels; at 96 dpi this gives {22, 44, 104, -1}, and -1 stretches the status
  // panel to the bar's right end.
  int edges[kPanelCount] = {led, 2 * led, 2 * led + rate, -1};
  SendMessageW(bar_, SB_SETPARTS, kPanelCount, reinterpret_cast<LPARAM>(edges));
  RECT status{};
  SendMessageW(bar_, SB_GETRECT, kPanelStatus, reinterpret_cast<LPARAM>(&status));
  if (holder_) {
    MoveWindow(holder_, status.left, status.top, status.right - status.left, status.bottom - status.top,
               TRUE);
    MoveWindow(progress_, 0, 0, status.right - status.left, status.bottom - status.top, TRUE);
  }
}

void StatusBar::Close() {
  if (holder_) {
    SetParent(holder_, main_);
    InitProgress(false, 1);
  }
  commLed_ = Led();
  errorLed_ = Led();
  for (HBITMAP& picture : pictures_) {
    if (picture) DeleteObject(picture);
    picture = nullptr;
  }
}

void StatusBar::ShowStatusText(const std::string& text) {
  // Empty text still clears the panel; non-empty text without a UI tag is ignored.
  if (!text.empty() && !HasUiTag(text)) return;
  const std::wstring shown = Widen(StripMessageTag(text));
  SendMessageW(bar_, SB_SETTEXTW, kPanelStatus, reinterpret_cast<LPARAM>(shown.c_str()));
}

void StatusBar::AppendStatusLog(HWND log, const std::string& text) {
  if (!HasUiTag(text)) return;
  const std::wstring line = Widen(AppendLogLine("", text));
  const int end = GetWindowTextLengthW(log);
  SendMessageW(log, EM_SETSEL, end, end);
  SendMessageW(log, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.c_str()));
  SendMessageW(log, EM_SCROLLCARET, 0, 0);
  // Repaints at once so log lines appear during long library calls.
  UpdateWindow(main_);
}

// Only turns LEDs red; nothing here sets them back.
void StatusBar::SetLedsAfterRun(bool commOk, bool noError) {
  if (!commOk) commLed_.SetStatus(kLedRed);
  if (!noError) errorLed_.SetStatus(kLedRed);
}

void StatusBar::ShowBitRate(const std::string& deviceName) {
  uint32_t bitrate = 0;
  if (HMODULE vex = GetModuleHandleW(L"vexapi32.dll") ? GetModuleHandleW(L"vexapi32.dll")
                                                      : LoadLibraryW(L"vexapi32.dll")) {
    using GetHandle = VexDeviceHandle(WINAPI*)(const char*, int*);
    using GetParameters = int(WINAPI*)(VexDeviceHandle, DeviceParameters*);
    auto getHandle =
        reinterpret_cast<GetHandle>(reinterpret_cast<void (*)()>(GetProcAddress(vex, "GetDeviceHandle")));
    auto getParameters = reinterpret_cast<GetParameters>(
        reinterpret_cast<void (*)()>(GetProcAddress(vex, "GetDeviceParameters")));
    if (getHandle && getParameters) {
      int error = 0;
      DeviceParameters record{};
      VexDeviceHandle device = getHandle(deviceName.c_str(), &error);
      getParameters(device, &record);
      bitrate = record.bitrate;
      // The record starts zeroed, so only a string the library filled in is freed.
      if (record.interfaceGuid) SysFreeString(reinterpret_cast<BSTR>(record.interfaceGuid));
    }
  }
  // The bit rate stays 0 when the library or either function cannot be found.
  const std::wstring text = Widen(BitRateText(bitrate));
  SendMessageW(bar_, SB_SETTEXTW, kPanelBitRate, reinterpret_cast<LPARAM>(text.c_str()));
}

void StatusBar::InitProgress(bool visible, short max) {
  // A maximum below 1 is ignored entirely, leaving the range and visibility unchanged.
  if (max < 1) return;
  SendMessageW(progress_, PBM_SETRANGE32, 0, max);
  SendMessageW(progress_, PBM_SETPOS, 0, 0);
  ShowWindow(holder_, visible ? SW_SHOW : SW_HIDE);
}

void StatusBar::SetProgress(int value) {
  // Nothing happens while the bar is hidden; values are clamped, so 130 on a 0..100 range shows
  // 100.
  if (!IsWindowVisible(holder_)) return;
  const int max = static_cast<int>(SendMessageW(progress_, PBM_GETRANGE, FALSE, 0));
  if (value < 0) value = 0;
  if (value > max) value = max;
  SendMessageW(progress_, PBM_SETPOS, value, 0);
}

void StatusBar::DrawPanel(const DRAWITEMSTRUCT& item) {
  const auto status = static_cast<size_t>(item.itemData);
  // An out-of-range status or a picture that failed to load draws nothing.
  if (status >= pictures_.size() || !pictures_[status]) return;
  HDC memory = CreateCompatibleDC(item.hDC);
  HGDIOBJ old = SelectObject(memory, pictures_[status]);
  // Centres the LED: a 22-pixel panel and a 14-pixel LED give an offset of 4.
  const int x = item.rcItem.left + (item.rcItem.right - item.rcItem.left - kLedWidth) / 2;
  const int y = item.rcItem.top + (item.rcItem.bottom - item.rcItem.top - kLedHeight) / 2;
  BitBlt(item.hDC, x, y, kLedWidth, kLedHeight, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

}  // namespace orvik::frontend
