#pragma once
// The bottom edge of the main window: the status bar with its two lamps, the bit rate
// and the status text; the progress bar lying over the status-text panel; the status
// logs of both pages and the section result labels of the device page.
#include <windows.h>

#include <array>
#include <string>

namespace orvik::frontend {

enum LedStatus : short { kLedGrey = 0, kLedGreen = 1, kLedRed = 2, kLedYellow = 3 };

// One lamp: a status-bar panel showing one of four pictures.
class Led {
 public:
  void Attach(HWND statusBar, int panel) {
    host_ = statusBar;
    panel_ = panel;
  }
  void SetStatus(short status);
  short Status() const { return status_; }
  int Panel() const { return panel_; }

 private:
  HWND host_ = nullptr;
  int panel_ = -1;
  short status_ = kLedGrey;
};

class StatusBar {
 public:
  // Status-bar panels, in order.
  enum Panel { kPanelCommLed = 0, kPanelErrorLed = 1, kPanelBitRate = 2, kPanelStatus = 3, kPanelCount };

  void Setup(HWND mainWindow, HWND statusBar, HWND progressHolder, HWND progressBar);
  void Close();
  // Re-spreads the panels after the window changed its size and lays the progress bar
  // over the status panel again.
  void Resize();

  void ShowStatusText(const std::string& text);
  // Appends a user text to the status log (edit control) and repaints at once.
  void AppendStatusLog(HWND log, const std::string& text);
  void SetCommLed(short status) { commLed_.SetStatus(status); }
  void SetErrorLed(short status) { errorLed_.SetStatus(status); }
  void SetLedsAfterRun(bool commOk, bool noError);
  void ShowBitRate(const std::string& deviceName);
  void InitProgress(bool visible, short max);
  void SetProgress(int value);

  // Draws a lamp panel (WM_DRAWITEM of the status bar).
  void DrawPanel(const DRAWITEMSTRUCT& item);

 private:
  HWND main_ = nullptr;
  HWND bar_ = nullptr;
  HWND holder_ = nullptr;
  HWND progress_ = nullptr;
  Led commLed_;
  Led errorLed_;
  std::array<HBITMAP, 4> pictures_{};
};

}  // namespace orvik::frontend
