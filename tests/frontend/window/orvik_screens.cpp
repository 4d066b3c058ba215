// Takes pictures of the real Orvik.exe for a person to look at: the device page in the
// automatic and the manual layout (after a successful and after a failed automatic cycle
// too), the scaler page, the I2C configuration dialog over the window and the About boxes, each written as a
// 24-bit BMP "shot-NAME.bmp" into the current folder (tools/orvik-gui --shots turns them into PNG files).
//   orvik_screens PROGRAM_FOLDER
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "control_ids.h"
#include "fixture/hex_image.h"
#include "form_driver.h"
#include "orvik_window.h"
#include "program_bench.h"
#include "resource_ids.h"
#include "screen_picture.h"

using namespace orvik::frontend;
using orvik::test::OrvikWindow;

namespace {

// Repaints the window and writes its picture "shot-NAME.bmp".
bool SaveWindowPicture(HWND window, const char* name) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Sleep(400);  // let the program finish painting
  const std::string path = std::string("shot-") + name + ".bmp";
  const bool ok = orvik::test::SaveScreenPicture(window, path);
  RECT r{};
  GetWindowRect(window, &r);
  const int width = r.right - r.left, height = r.bottom - r.top;
  std::printf("%s %s (%dx%d)\n", ok ? "wrote" : "cannot write", path.c_str(), width, height);
  return ok;
}

bool ShootDialog(OrvikWindow& window, int menu, const char* name) {
  window.PostMenu(menu);
  HWND box = window.Boxes().WaitForDialog(20000);
  if (!box) return false;
  const bool ok = SaveWindowPicture(box, name);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  for (int i = 0; i < 500 && IsWindow(box); ++i) Sleep(10);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: orvik_screens PROGRAM_FOLDER\n");
    return 2;
  }
  OrvikWindow window;
  if (!window.Start(argv[1])) {
    const auto box = window.Boxes().Answer(IDOK, 2000);
    std::fprintf(stderr, "orvik_screens: Orvik.exe did not start%s%s\n", box ? ": " : "",
                 box ? box->text.c_str() : "");
    return 1;
  }
  bool ok = true;
  // A first start shows the automatic layout.
  ok &= SaveWindowPicture(window.Main(), "device-automatic");
  window.Menu(IDM_VIEW_AUTO_MODE);
  ok &= SaveWindowPicture(window.Main(), "device-manual");
  window.Click(kISPSelect0 + 3);
  const int sections = window.ListCount(kModeList);
  for (int i = 0; i < sections; ++i)
    if (window.ListText(kModeList, i) == "Manual") window.SelectListIndex(kModeList, i);
  ok &= SaveWindowPicture(window.Main(), "device-manual-verify");
  window.Click(kISPSelect0 + 1);
  ok &= SaveWindowPicture(window.Main(), "device-manual-erase");
  window.Click(kISPSelect0);
  window.ClickTab(1);
  ok &= SaveWindowPicture(window.Main(), "scaler");
  // With "scaler.hex" beside the program: the page with the file loaded, and after a
  // successful run on the direct channel.
  const std::string scalerHex = std::string(argv[1]) + "\\scaler.hex";
  if (GetFileAttributesA(scalerHex.c_str()) != INVALID_FILE_ATTRIBUTES) {
    window.PostClick(kArdoBrowse);
    ok &= window.AnswerOpenDialog(scalerHex);
    SendMessageW(window.Control(kArdoChannelDirect), BM_CLICK, 0, 0);
    window.Sync();
    ok &= SaveWindowPicture(window.Main(), "scaler-before-run");
    window.Click(kArdoAutoExec);
    ok &= SaveWindowPicture(window.Main(), "scaler-after-run");
  }
  window.ClickTab(0);
  window.Menu(IDM_VIEW_AUTO_MODE);
  // Settings / I2C Configuration: the bus-properties dialog over the window, then Cancel.
  window.PostMenu(IDM_SETTINGS_I2C_CONFIG);
  if (HWND form = orvik::test::WaitForForm(window.ProcessId(), 20000)) {
    ok &= SaveWindowPicture(window.Main(), "i2c-configuration");
    orvik::test::FormDriver(form).Click(orvik::busprops::kCancelButton);
    window.Sync();
  } else {
    ok = false;
  }
  ok &= ShootDialog(window, IDM_HELP_ABOUT, "about");
  ok &= ShootDialog(window, IDM_HELP_DRIVERS, "about-drivers");
  // A HEX file loaded through the open dialog and one automatic cycle on the simulated chip.
  const std::string hex = std::string(argv[1]) + "\\sample.hex";
  const orvik::fixture::HexImage image = orvik::fixture::MakeHexImage(3, 77, 3);
  ok &= orvik::fixture::WriteTextFile(hex, image.hexText);
  window.PostClick(kOpenFile);
  ok &= window.AnswerOpenDialog(hex);
  window.Click(kAutoExec);
  window.Menu(IDM_SETTINGS_ONE_KEY);  // show the status log instead of the OK picture
  ok &= SaveWindowPicture(window.Main(), "device-cycle-log");
  window.Menu(IDM_SETTINGS_ONE_KEY);
  window.Click(kAutoExec);
  ok &= SaveWindowPicture(window.Main(), "device-cycle-picture");
  // A failed cycle: a Program bit of the chip stays 1 where the image has a 0 (bench_probe.dll
  // beside the program arms it), so the written Program section's MISR differs.
  const auto armed = orvik::test::RunBenchProbe(
      window,
      {orvik::test::StuckAtOneRequest(
          41, "large", orvik::test::ZeroBitIn(image.section[0].bytes, image.section[0].firstLine * 16))});
  ok &= armed.size() == 1 && armed[0] != 0;
  window.Click(kAutoExec);
  ok &= SaveWindowPicture(window.Main(), "device-cycle-failed-picture");
  window.Menu(IDM_SETTINGS_ONE_KEY);  // the status log of the failed cycle
  ok &= SaveWindowPicture(window.Main(), "device-cycle-failed-log");
  window.Exit();
  return ok ? 0 : 1;
}
