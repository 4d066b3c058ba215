// The real Orvik.exe under Wine with the registered Flash.dll on the simulated bus, driven
// from this program as a user would.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <map>

#include "control_ids.h"
#include "engine_test_support.h"
#include "form_driver.h"
#include "front_end_servers.h"
#include "orvik_window.h"
#include "resource_ids.h"
#include "status_bar.h"
#include "window_geometry.h"

namespace orvik::test {
namespace {

using namespace orvik::frontend;

constexpr wchar_t kDebugKey[] = L"SOFTWARE\\Dravina Rurevozovurori\\I2C Tirvel\\ORVIK";

// The servers, and a bench with one flash chip.
class FrontEndEnvironment : public FrontEndServers {
 public:
  void SetUp() override {
    WriteTextFile(InExeDir("bench.cfg"), "[Chip 41]\r\nModel=flash\r\nVariant=N2_256K\r\n");
    FrontEndServers::SetUp();
  }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new FrontEndEnvironment);

std::map<std::string, std::string> ReadSettingsFile() {
  std::map<std::string, std::string> values;
  char buffer[8192] = {};
  const std::string path = InExeDir("Orvik.cfg");
  GetPrivateProfileSectionA("ORVIKSettings", buffer, sizeof buffer, path.c_str());
  for (const char* p = buffer; *p; p += strlen(p) + 1) {
    const std::string line(p);
    const auto eq = line.find('=');
    values[line.substr(0, eq)] = eq == std::string::npos ? "" : line.substr(eq + 1);
  }
  return values;
}

std::string ProfileValue(const char* file, const char* section, const char* key) {
  char buffer[512] = {};
  GetPrivateProfileStringA(section, key, "<missing>", buffer, sizeof buffer, InExeDir(file).c_str());
  return buffer;
}

void WriteSettingsFile(const std::map<std::string, std::string>& values) {
  std::string text = "[ORVIKSettings]\r\n";
  for (const auto& [key, value] : values) text += key + "=" + value + "\r\n";
  WriteTextFile(InExeDir("Orvik.cfg"), text);
}

void SetDebugPermission(bool allowed) {
  HKEY key = nullptr;
  RegCreateKeyExW(HKEY_LOCAL_MACHINE, kDebugKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
  if (allowed) {
    const DWORD one = 1;
    RegSetValueExW(key, L"DebugLogging", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
  } else {
    RegDeleteValueW(key, L"DebugLogging");
  }
  RegCloseKey(key);
}

template <typename Condition>
bool WaitUntil(Condition condition, DWORD timeoutMs = 10000) {
  const DWORD start = GetTickCount();
  while (!condition()) {
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(10);
  }
  return true;
}

int ListIndexOf(const OrvikWindow& window, int id, const std::string& text) {
  for (int i = 0; i < window.ListCount(id); ++i)
    if (window.ListText(id, i) == text) return i;
  return -1;
}

// Empties the clipboard (texts copied later are then the only ones in it).
void EmptyTheClipboard() {
  for (int i = 0; i < 100 && !OpenClipboard(nullptr); ++i) Sleep(10);
  EmptyClipboard();
  CloseClipboard();
}

// The text in the clipboard ("" when it holds none).
std::string ClipboardText() {
  for (int i = 0; i < 100 && !OpenClipboard(nullptr); ++i) Sleep(10);
  std::string text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
      for (const wchar_t* c = wide; *c; ++c) text += static_cast<char>(*c);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

// First start in an empty folder: the device database and the settings file are made,
// every menu command and hidden key of the window is used once, and the settings are
// written at the end.
TEST(OrvikWindowTest, FirstStartCommandsKeysAndFieldRules) {
  RemoveFile(InExeDir("devices.cfg"));
  RemoveFile(InExeDir("Orvik.cfg"));
  RemoveFile(InExeDir("Flash.log"));
  SetDebugPermission(false);
  OrvikWindow window;
  ASSERT_TRUE(window.Start(ExeDir()));
  EXPECT_EQ(WindowText(window.Main()), "ORVIK");

  // The device database of a first start.
  EXPECT_EQ(ProfileValue("devices.cfg", "Devices", "QZ_4418"),
            "s\"QZ_4418\", s\"I2CParallel\", s\"Standard\",");
  EXPECT_EQ(ProfileValue("devices.cfg", "Communication", "QZ_4418"), "i75");
  EXPECT_EQ(ProfileValue("devices.cfg", "QZ_4418", "interfaceGUID"),
            "{9C6B80A1-61ED-11d2-A07C-0000F68A2A09}");
  EXPECT_EQ(ProfileValue("devices.cfg", "SELA", "bitrate"), "100");
  // Logging is off on a first start: the first log line is written to no file.
  EXPECT_FALSE(LogHas("ORVIK User Interface is started..."));

  // Device page in the automatic layout, type index 2, no data.
  EXPECT_EQ(window.ListCount(kMcmType), 21);
  EXPECT_EQ(window.ListIndex(kMcmType), 2);
  EXPECT_EQ(window.ListText(kMcmType, 2), "SELAIII N1D 256");
  EXPECT_TRUE(window.Visible(kAutoExec));
  EXPECT_FALSE(window.Enabled(kAutoExec));
  EXPECT_FALSE(window.Visible(kISPSend));
  EXPECT_EQ(window.Text(kDataLoaded), "No data loaded.");
  EXPECT_EQ(window.StatusPanel(StatusBar::kPanelStatus), "Load .hex file to program flashes.");
  EXPECT_EQ(window.StatusPanel(StatusBar::kPanelBitRate), "100 kbits/s ");
  EXPECT_EQ(window.Text(kOpenFile), "&Browse ...");
  EXPECT_EQ(window.Text(kDelayAuto), "&Define delay time (write)");

  // Ctrl+C on the type list shows and hides the cycles field (automatic layout only).
  EXPECT_FALSE(window.Visible(kAutoExecCycles));
  window.Char(kMcmType, 3);
  EXPECT_TRUE(window.Visible(kAutoExecCycles));
  EXPECT_TRUE(window.Visible(kAutoExecCyclesLabel));
  window.Char(kMcmType, 3);
  EXPECT_FALSE(window.Visible(kAutoExecCycles));
  window.Char(kMcmType, 3);

  // The cycles field rule.
  struct Rule {
    const char* typed;
    const char* shown;
  };
  for (const Rule& rule :
       {Rule{"11", "10"}, Rule{"-", "1"}, Rule{"0", "0"}, Rule{"x", "1"}, Rule{"3", "3"}}) {
    window.Type(kAutoExecCycles, rule.typed);
    EXPECT_EQ(window.Text(kAutoExecCycles), rule.shown) << "typed " << rule.typed;
  }

  // F9 with one-key programming ticked: the focus goes to the tab control.
  window.PostKeyDown(VK_F9);
  EXPECT_TRUE(WaitUntil([&] { return window.Focus() == window.Control(kTabControl); }));

  // Ctrl+M: the manual layout with the step buttons of the flash family.
  window.Menu(IDM_VIEW_AUTO_MODE);
  EXPECT_TRUE(window.Visible(kISPSend));
  EXPECT_FALSE(window.Visible(kAutoExec));
  EXPECT_TRUE(window.Visible(kISPSelect0 + 1));
  EXPECT_FALSE(window.Visible(kISPSelect0 + 4));
  EXPECT_EQ(window.Text(kMilliSecLabel), "msec");
  EXPECT_EQ(window.StatusPanel(StatusBar::kPanelStatus), "Press Send to enter ISP Mode.");

  // Erase step, section "Manual": the mode byte takes hex keys only.
  window.Click(kISPSelect0 + 1);
  EXPECT_EQ(window.StatusPanel(StatusBar::kPanelStatus), "Select flash ROM to erase. When ready press Send.");
  const int manual = ListIndexOf(window, kModeList, "Manual");
  ASSERT_GE(manual, 0);
  window.SelectListIndex(kModeList, manual);
  EXPECT_TRUE(window.Visible(kModeByte));
  EXPECT_TRUE(window.Visible(kSectorAddrStart));
  EXPECT_FALSE(window.Enabled(kBlankCheck));
  window.Type(kModeByte, "g-c1");
  EXPECT_EQ(window.Text(kModeByte), "C1");
  window.Type(kModeByte, "7");
  window.LeaveField(kModeByte);
  EXPECT_EQ(window.Text(kModeByte), "07");

  // A delay that is not 0..9999 becomes the type's default when the box loses the focus.
  window.Menu(IDM_SETTINGS_DEFAULT);
  const std::string eraseDefault = window.Text(kDelayTime0 + 1);
  EXPECT_FALSE(eraseDefault.empty());
  for (const char* typed : {"-5", "abc", "12345"}) {
    window.Type(kDelayTime0 + 1, typed);
    window.LeaveField(kDelayTime0 + 1);
    EXPECT_EQ(window.Text(kDelayTime0 + 1), std::string(typed) == "12345" ? "1234" : eraseDefault) << typed;
  }
  window.Type(kDelayTime0 + 1, "25");
  window.LeaveField(kDelayTime0 + 1);

  // Ctrl+R shows and hides the retries field; Ctrl+T adds "Test" to the sections.
  window.Char(kISPSend, 18);
  EXPECT_TRUE(window.Visible(kRetries));
  window.Char(kRetries, 18);
  EXPECT_FALSE(window.Visible(kRetries));
  const int sections = window.ListCount(kModeList);
  window.Char(kModeList, 20);
  EXPECT_EQ(window.ListCount(kModeList), sections + 1);
  EXPECT_GE(ListIndexOf(window, kModeList, "Test"), 0);
  window.Char(kModeList, 20);
  EXPECT_EQ(ListIndexOf(window, kModeList, "Test"), -1);

  // The scaler page and back.
  window.ClickTab(1);
  EXPECT_TRUE(window.Visible(kScalerPage));
  EXPECT_EQ(window.ListText(kScalerType, 0), "TAMO I  (Quenda CM)");
  EXPECT_FALSE(window.Enabled(kArdoAutoExec));
  EXPECT_EQ(window.StatusPanel(StatusBar::kPanelStatus), "Load .hex file to program flashes.");
  EXPECT_EQ(window.StatusPanel(StatusBar::kPanelBitRate), "100 kbits/s ");
  window.ClickTab(0);
  EXPECT_TRUE(window.Visible(kDevicePage));
  EXPECT_TRUE(window.Visible(kISPSend));

  // About boxes.
  window.PostMenu(IDM_HELP_ABOUT);
  HWND about = window.Boxes().WaitForDialog(20000);
  ASSERT_TRUE(about);
  EXPECT_EQ(WindowText(about), "About ORVIK");
  EXPECT_EQ(WindowText(GetDlgItem(about, IDC_ABOUT_VERSION)), "Release 4.1");
  EXPECT_EQ(WindowText(GetDlgItem(about, IDC_ABOUT_TITLE)), "ORVIK");
  const std::string flashVersion = WindowText(GetDlgItem(about, IDC_ABOUT_FLASH_VERSION));
  EXPECT_EQ(flashVersion.rfind("Version ", 0), 0u);
  EXPECT_GT(flashVersion.size(), 8u);
  EXPECT_EQ(WindowText(GetDlgItem(about, IDC_ABOUT_ARDO_VERSION)), "Version ");
  EXPECT_EQ(WindowText(GetDlgItem(about, IDOK)), "&OK");
  PostMessageW(about, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(about); }));

  // The drivers list reads the installed interfaces, which other tests of the prefix change.
  InstallInterface("{00DA5BA0-2540-11d1-8110-00400534438D}", "MultiMaster", "Ostrel32.DLL");
  InstallInterface("{9C6B80A0-61ED-11d2-A07C-0000F68A2A09}", "Hardwareless", "Ostrel32.DLL");
  InstallInterface("{9C6B80A1-61ED-11d2-A07C-0000F68A2A09}", "SingleMaster", "Ostrel32.DLL");
  window.PostMenu(IDM_HELP_DRIVERS);
  HWND drivers = window.Boxes().WaitForDialog(20000);
  ASSERT_TRUE(drivers);
  EXPECT_EQ(WindowText(drivers),
            "About I\xC2\xB2"
            "C drivers");
  EXPECT_EQ(WindowText(GetDlgItem(drivers, IDC_DRIVERS_TYPE_HEAD)),
            "I\xC2\xB2"
            "C interface name");
  const std::string firstType = WindowText(GetDlgItem(drivers, IDC_DRIVERS_ROW0));
  EXPECT_TRUE(firstType == "SingleMaster" || firstType == "MultiMaster" || firstType == "Hardwareless")
      << firstType;
  EXPECT_FALSE(WindowText(GetDlgItem(drivers, IDC_DRIVERS_VERSION_ROW0)).empty());
  PostMessageW(drivers, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(drivers); }));

  // No archived logs in the folder.
  window.PostMenu(IDM_VIEW_ARCHIVED_LOG_FILES);
  auto box = window.Boxes().Answer(IDOK);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text, "No archived log files available.");

  // Log level without the registry permission: level 1 without asking. The command is
  // posted: a box it should not show fails the test (and is answered) instead of holding
  // the test up until its time-out.
  window.PostMenu(IDM_CREATE_LOG_FILE);
  window.Sync();
  const auto unexpected = window.Boxes().Answer(IDNO, 1000);
  EXPECT_FALSE(unexpected) << unexpected->text;
  window.Menu(IDM_VIEW_AUTO_MODE);  // back to the automatic layout

  EXPECT_EQ(window.Exit(), 0u);
  EXPECT_TRUE(LogHas("ORVIK User Interface is finished...")) << ReadTextFile(InExeDir("Flash.log"));
  auto saved = ReadSettingsFile();
  EXPECT_EQ(saved.size(), 19u);
  EXPECT_EQ(saved["AutoMode"], "True");
  EXPECT_EQ(saved["OneKeyProgramming"], "True");
  EXPECT_EQ(saved["DeleteMISRFile"], "False");
  EXPECT_EQ(saved["ArdoAlwaysReloadHexFile"], "False");
  EXPECT_EQ(saved["Loglevel"], "1");
  EXPECT_EQ(saved["MCMType"], "2");
  EXPECT_EQ(saved["ScalerType"], "0");
  EXPECT_EQ(saved["AutoExecuteCycles"], "3");
  EXPECT_EQ(saved["AutoExecuteCyclesVisible"], "-1");
  EXPECT_EQ(saved["DelayErase"], "25");
  EXPECT_EQ(saved["FlashDirHexFile"], ExeDir() + "\\SELA Files\\");
  EXPECT_EQ(saved["ArdoDirHexFile"], ExeDir() + "\\Scaler Files\\");
}

// Ctrl+C (character 3) in a text box of the device page copies its selected text: the hex
// key filter passes control characters, and the hidden keys belong to other controls.
TEST(OrvikWindowTest, CtrlCCopiesFromTheTextBoxes) {
  RemoveFile(InExeDir("Orvik.cfg"));  // a first start: automatic layout, a flash type
  OrvikWindow window;
  ASSERT_TRUE(window.Start(ExeDir()));
  auto copied = [&](int id, const char* typed) {
    window.Type(id, typed);
    EmptyTheClipboard();
    SendMessageW(window.Control(id), EM_SETSEL, 0, -1);
    window.Char(id, 3);
    window.Sync();
    return ClipboardText();
  };
  window.Char(kMcmType, 3);  // shows the cycles field
  ASSERT_TRUE(window.Visible(kAutoExecCycles));
  EXPECT_EQ(copied(kAutoExecCycles, "4"), "4");
  window.Menu(IDM_VIEW_AUTO_MODE);  // the manual layout: every step, the retries field
  window.Char(kISPSend, 18);
  ASSERT_TRUE(window.Visible(kRetries));
  EXPECT_EQ(copied(kRetries, "2"), "2");

  struct Box {
    int step;  // the step that shows the box, with section "Manual" for Erase and Verify
    int id;
    const char* typed;
  };
  const Box boxes[] = {
      {0, kDelayTime0, "11"},      {1, kDelayTime0 + 1, "22"},    {1, kModeByte, "A5"},
      {1, kSectorAddrStart, "01"}, {1, kSectorAddrEnd, "1F"},     {2, kDelayTime0 + 2, "33"},
      {3, kDelayTime0 + 3, "44"},  {3, kVerifyStartAddr, "0010"}, {3, kVerifyStopAddr, "00FF"},
  };
  for (const Box& box : boxes) {
    window.Click(kISPSelect0 + box.step);
    const int manual = ListIndexOf(window, kModeList, "Manual");
    if (manual >= 0) window.SelectListIndex(kModeList, manual);
    ASSERT_TRUE(window.Visible(box.id)) << box.id;
    EXPECT_EQ(copied(box.id, box.typed), box.typed) << box.id;
  }
  EXPECT_EQ(window.Exit(), 0u);
}

// Settings / I2C Configuration opens the bus-properties dialog for the active page's
// device; closing it returns to the window, which shows the device's bit rate again. When
// the component is not registered, a box names it and the program goes on.
TEST(OrvikWindowTest, I2cConfigurationOnBothPages) {
  const std::string component = "\"" + InExeDir("VexBusProperties.dll") + "\"";
  ASSERT_EQ(RunProgram("regsvr32 /u /s " + component), 0u);
  struct Registered {
    ~Registered() { RunProgram("regsvr32 /s " + path); }
    std::string path;
  } reregister{component};
  OrvikWindow window;
  ASSERT_TRUE(window.Start(ExeDir()));
  window.PostMenu(IDM_SETTINGS_I2C_CONFIG);
  auto box = window.Boxes().Answer(IDOK);
  ASSERT_TRUE(box);
  EXPECT_NE(box->text.find("VexBusProperties.Application"), std::string::npos) << box->text;
  window.Sync();
  EXPECT_EQ(window.StatusPanel(StatusBar::kPanelBitRate), "100 kbits/s ");
  ASSERT_EQ(RunProgram("regsvr32 /s " + component), 0u);

  struct Case {
    int tab;
    const char* caption;
    const char* device;
    const char* address;    // the device's 7-bit address 41 or 75 shown in 8-bit form
    const char* typedRate;  // typed into "Bit Rate" and confirmed with OK; null: Cancel
    const char* shownRate;  // the status bar's bit rate after the dialog
  };
  const Case cases[] = {
      {0, "I2C Configuration - SELA", "SELA", "52", "50", "50 kbits/s "},
      {1, "I2C Configuration - Scaler", "QZ_4418", "96", nullptr, "100 kbits/s "},
      {0, "I2C Configuration - SELA", "SELA", "52", "100", "100 kbits/s "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    window.ClickTab(c.tab);
    window.PostMenu(IDM_SETTINGS_I2C_CONFIG);
    const HWND shown = WaitForForm(window.ProcessId(), 20000);
    if (!shown) {
      const auto failure = window.Boxes().Answer(IDOK, 0);
      FAIL() << "no dialog" << (failure ? ": " + failure->text : std::string());
    }
    FormDriver form(shown);
    EXPECT_EQ(form.Caption(), c.caption);
    EXPECT_EQ(form.Text(busprops::kSlaveFrame), "Device Address");
    EXPECT_EQ(form.Items(busprops::kDeviceCombo), std::vector<std::string>{c.device});
    EXPECT_FALSE(form.Enabled(busprops::kDeviceCombo));  // one device
    EXPECT_EQ(form.Text(busprops::kSlaveAddressBox), c.address);
    EXPECT_EQ(form.Selected(busprops::kRepeatCombo), -1);  // repeat rate 0 is no item
    EXPECT_FALSE(IsWindowEnabled(window.Main()));          // modal over the window
    if (c.typedRate) {
      form.Type(busprops::kBitrateBox, c.typedRate);
      form.Click(IDOK);
    } else {
      form.Click(busprops::kCancelButton);
    }
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(shown); }));
    window.Sync();
    EXPECT_TRUE(IsWindowEnabled(window.Main()));
    EXPECT_EQ(window.StatusPanel(StatusBar::kPanelBitRate), c.shownRate);
  }
  EXPECT_EQ(window.Exit(), 0u);
}

// The About box is 5925 x 3000 twips with its title in "MS Sans Serif" 9.75 point bold. In the
// drivers box the two lines lie 100 and 110 twips below the last row, OK 150 twips below the
// first line, and the box ends 1800 twips below OK.
TEST(OrvikWindowTest, AboutBoxesGeometry) {
  InstallInterface(kHardwarelessGuid, "Hardwareless", "Ostrel32.DLL");
  OrvikWindow window;
  ASSERT_TRUE(window.Start(ExeDir()));
  window.PostMenu(IDM_HELP_ABOUT);
  HWND about = window.Boxes().WaitForDialog(20000);
  ASSERT_TRUE(about);
  RECT box{};
  GetWindowRect(about, &box);
  EXPECT_EQ(box.right - box.left, Pixels(5925));
  EXPECT_EQ(box.bottom - box.top, Pixels(3000));
  const ControlFont title = FontOf(window, GetDlgItem(about, IDC_ABOUT_TITLE));
  EXPECT_EQ(title.face, "MS Sans Serif");
  EXPECT_EQ(title.height, -Pixels(195));  // 9.75 points are 195 twips
  EXPECT_EQ(title.weight, FW_BOLD);
  PostMessageW(about, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(about); }));

  window.PostMenu(IDM_HELP_DRIVERS);
  HWND drivers = window.Boxes().WaitForDialog(20000);
  ASSERT_TRUE(drivers);
  auto place = [&](int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(drivers, id), &r);
    MapWindowPoints(nullptr, drivers, reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  int lastRow = IDC_DRIVERS_ROW0;
  while (GetDlgItem(drivers, lastRow + 1)) ++lastRow;
  ASSERT_TRUE(GetDlgItem(drivers, lastRow));
  const int line = place(lastRow).bottom + Pixels(100);
  EXPECT_EQ(place(IDC_DRIVERS_LINE1).top, line);
  EXPECT_EQ(place(IDC_DRIVERS_LINE0).top, line + Pixels(10));
  EXPECT_EQ(place(IDOK).top, line + Pixels(150));
  GetWindowRect(drivers, &box);
  EXPECT_EQ(box.bottom - box.top, place(IDOK).bottom + Pixels(1800));
  PostMessageW(drivers, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(drivers); }));
  EXPECT_EQ(window.Exit(), 0u);
}

// A saved settings file is applied (the ROM type through the engine, the manual layout,
// the boxes and ticks) and written back unchanged by a start and stop without changes;
// level 2 without the registry permission falls back to 1.
TEST(OrvikWindowTest, SavedSettingsRoundTrip) {
  SetDebugPermission(false);
  std::map<std::string, std::string> values = {{"BlankCheck", "1"},
                                               {"AlwaysEnterISP", "1"},
                                               {"QuickErase", "0"},
                                               {"DelayTimeAutoMode", "1"},
                                               {"AutoExecuteCycles", "7"},
                                               {"AutoExecuteCyclesVisible", "-1"},
                                               {"AutoMode", "False"},
                                               {"DeleteMISRFile", "True"},
                                               {"DelayEnterISP", "11"},
                                               {"DelayErase", "22"},
                                               {"DelayWrite", "123"},
                                               {"DelayVerify", "44"},
                                               {"OneKeyProgramming", "False"},
                                               {"MCMType", "18"},
                                               {"Loglevel", "2"},
                                               {"ArdoAlwaysReloadHexFile", "True"},
                                               {"FlashDirHexFile", "C:\\Hex Files\\"},
                                               {"ArdoDirHexFile", "C:\\Scaler Hex\\"},
                                               {"ScalerType", "1"}};
  WriteSettingsFile(values);
  RemoveFile(InExeDir("Flash.log"));
  OrvikWindow window;
  ASSERT_TRUE(window.Start(ExeDir()));
  // The saved level (refused 2, so 1) is in force before the first log line.
  EXPECT_TRUE(LogHas("ORVIK User Interface is started...")) << ReadTextFile(InExeDir("Flash.log"));
  EXPECT_EQ(window.ListIndex(kMcmType), 18);
  EXPECT_EQ(window.ListIndex(kScalerType), 1);
  EXPECT_TRUE(window.Visible(kISPSend));
  EXPECT_TRUE(window.Visible(kISPSelect0 + 4));  // ROM family: Leave ISP, no Erase
  EXPECT_FALSE(window.Visible(kISPSelect0 + 1));
  EXPECT_EQ(window.Text(kMilliSecLabel), "usec");
  EXPECT_EQ(window.Text(kDelayTime0 + 2), "123");
  EXPECT_EQ(window.Text(kDelayTime0 + 0), "11");
  EXPECT_TRUE(window.Checked(kBlankCheck));
  EXPECT_FALSE(window.Enabled(kBlankCheck));
  EXPECT_TRUE(window.Checked(kDelayAuto));
  EXPECT_EQ(window.Text(kAutoExecCycles), "7");
  // F9 with one-key programming unticked does nothing, not even the focus change.
  HWND focus = window.Focus();
  window.PostKeyDown(VK_F9);
  window.Sync();
  EXPECT_EQ(window.Focus(), focus);
  EXPECT_EQ(window.Exit(), 0u);
  values["Loglevel"] = "1";
  EXPECT_EQ(ReadSettingsFile(), values);
}

// With the registry permission the log-level command offers debug logging.
TEST(OrvikWindowTest, DebugLoggingWithPermission) {
  SetDebugPermission(true);
  auto values = ReadSettingsFile();
  values["Loglevel"] = "0";
  WriteSettingsFile(values);
  OrvikWindow window;
  ASSERT_TRUE(window.Start(ExeDir()));
  window.PostMenu(IDM_CREATE_LOG_FILE);
  auto box = window.Boxes().Answer(IDYES);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text, "Set logging status to debug logging?");
  EXPECT_EQ(box->caption, "ORVIK");
  window.Sync();
  EXPECT_EQ(window.Exit(), 0u);
  SetDebugPermission(false);
  values["Loglevel"] = "2";
  EXPECT_EQ(ReadSettingsFile(), values);
}

// A start-up failure (the scripting object is not registered) names what failed and ends
// the program without touching the settings file.
TEST(OrvikWindowTest, StartupFailureNamesTheObjectAndSavesNothing) {
  ASSERT_EQ(RunProgram("regsvr32 /u /s \"" + InExeDir("VexScriptX.dll") + "\""), 0u);
  const std::string before = ReadTextFile(InExeDir("Orvik.cfg"));
  OrvikWindow window;
  EXPECT_FALSE(window.Start(ExeDir()));
  auto box = window.Boxes().Answer(IDOK);
  ASSERT_TRUE(box);
  EXPECT_NE(box->text.find("VexScriptX.I2c"), std::string::npos) << box->text;
  EXPECT_EQ(window.WaitForExit(30000), 1u);
  EXPECT_EQ(ReadTextFile(InExeDir("Orvik.cfg")), before);
  ASSERT_EQ(RunProgram("regsvr32 /s \"" + InExeDir("VexScriptX.dll") + "\""), 0u);
}

}  // namespace
}  // namespace orvik::test
