// The scaler page through the real Orvik.exe, Ardo_Ifc_Vex.dll with its own loader programs
// (run by the simulated scaler's 8051 core), vexapi32.dll and the stand-in Ostrel32.DLL: the
// page's layout and tab order, whole runs on both channels and for both scaler variants
// (Auto Execute and F9) with the progress bar, the lamps and the result pictures, a flash
// failure, a reload of a deleted file, Browse cancelled and a missing library; the scaler's
// bus parameters in devices.cfg stay as they were after every run. A stand-in of the library
// gives the results that no bus condition produces and lacks one function.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <vector>

#include "control_ids.h"
#include "engine_test_support.h"
#include "fixture/rom_hex_image.h"
#include "front_end_servers.h"
#include "orvik_window.h"
#include "program_bench.h"
#include "resource_ids.h"
#include "status_bar.h"
#include "tab_walk.h"
#include "window_geometry.h"

namespace orvik::test {
namespace {

using namespace orvik::frontend;

// The scaler's loader slave is the bench's 8051 core running the code that the library
// uploads (level 2), so a loader run needs the library's own program for the variant. The
// core runs on the bus clock, which follows real time here: the library's wait after the
// start gives the program its time to come up, as on the board (otherwise the loader's
// address goes unacknowledged and the library's bus-error box waits for an answer).
constexpr char kScalerBench[] =
    "[Bus]\r\nMinBitrate=1000\r\nMaxBitrate=1000000\r\nClock=host\r\nLogLimit=1000\r\n"
    "[Chip 41]\r\nModel=flash\r\nVariant=N2_256K\r\n"
    "[Chip 0x4B]\r\nModel=scaler\r\nLoader=2\r\n";

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new FrontEndServers);

// Intel-HEX text of the bytes from address 0, sixteen to a record.
std::string HexText(const std::vector<uint8_t>& image) {
  return romtest::HexDataLines(image, 16) + romtest::HexEndLine();
}

std::vector<uint8_t> Pattern(size_t length, unsigned seed) {
  std::vector<uint8_t> image(length);
  for (size_t i = 0; i < length; ++i) image[i] = static_cast<uint8_t>((i * 7 + seed) % 251);
  return image;
}

std::vector<std::string> StatusLog(const OrvikWindow& window) {
  return Lines(window.Text(kISPStatus1));
}

bool LogHolds(const OrvikWindow& window, const std::string& text) {
  for (const std::string& line : StatusLog(window))
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// The simulated scaler's flash as it is inside the running program.
std::vector<uint8_t> ScalerFlash(const OrvikWindow& window) {
  constexpr uint32_t kScalerIspAddress = 0x4B, kFlashSize = 0x40000;
  return ChipMemory(window, kScalerIspAddress, "flash", 0, kFlashSize);
}

// The positions the program gave its progress bar since the last call (progress_probe.dll
// records each change), without the rest position 0 that a run starts from.
std::vector<int> ProgressPositions() {
  std::vector<int> positions;
  for (const std::string& line : Lines(ReadTextFile(InExeDir("progress.log"))))
    if (!line.empty()) positions.push_back(std::stoi(line));
  RemoveFile(InExeDir("progress.log"));
  while (!positions.empty() && positions.front() == 0) positions.erase(positions.begin());
  return positions;
}

// A run's progress climbs to 100 and goes back to rest (0) when the flash call returns.
void ExpectProgressToTheEnd(const std::vector<int>& positions) {
  ASSERT_GE(positions.size(), 2u);
  EXPECT_EQ(positions.back(), 0);
  EXPECT_EQ(positions[positions.size() - 2], 100);
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end() - 1));
}

void StartOnScalerPage(OrvikWindow& window, const std::string& bench, bool reload) {
  WriteTextFile(InExeDir("bench.cfg"), bench);
  WriteTextFile(InExeDir("Orvik.cfg"),
                std::string("[ORVIKSettings]\r\nScalerType=0\r\nLoglevel=0\r\n") +
                    "OneKeyProgramming=True\r\nArdoAlwaysReloadHexFile=" + (reload ? "True" : "False") +
                    "\r\nArdoDirHexFile=" + ExeDir() + "\\\r\n");
  ASSERT_TRUE(window.Start(ExeDir()));
  window.ClickTab(1);
}

void Browse(OrvikWindow& window, const char* file) {
  window.PostClick(kArdoBrowse);
  ASSERT_TRUE(window.AnswerOpenDialog(InExeDir(file)));
}

void ChooseChannel(OrvikWindow& window, int id) {
  SendMessageW(window.Control(id), BM_CLICK, 0, 0);
  window.Sync();
}

void ExpectSuccessfulRun(const OrvikWindow& window, const char* channelLine) {
  EXPECT_EQ(StatusLog(window),
            (std::vector<std::string>{" Started automatic flashing procedure for Scaler.",
                                      " Erasing Scaler...", " Ready.", channelLine, " Ready."}));
  EXPECT_EQ(window.Text(kArdoEraseResultText), "Ok");
  EXPECT_EQ(window.Text(kArdoWriteResultText), "Ok");
  EXPECT_EQ(window.StatusPanel(StatusBar::kPanelStatus),
            "Press Auto Execute to start Erase / Write process.");
  EXPECT_NE(window.Text(kArdoElapsedTimeResult).find(" sec."), std::string::npos);
  EXPECT_TRUE(window.Visible(kPicOK1));  // one-key programming ticked
  EXPECT_FALSE(window.Visible(kPicNG1));
  EXPECT_FALSE(window.Visible(kProgressHolder));
  EXPECT_EQ(window.Lamp(StatusBar::kPanelCommLed), kLedGreen);
  EXPECT_EQ(window.Lamp(StatusBar::kPanelErrorLed), kLedGrey);
  EXPECT_TRUE(window.Enabled(kArdoAutoExec));
  EXPECT_TRUE(window.Enabled(kArdoBrowse));
}

// --- the page's geometry, read back from the running window

void ExpectScalerLayout(const OrvikWindow& window) {
  const RECT list = PixelRectInParent(window.Control(kScalerType));
  const RECT general = PixelRectInParent(window.Control(kArdoGeneralFrame));
  const RECT deviceGeneral = PixelRectInParent(window.Control(kGeneralFrame));
  const int listBottom = Twips(list.bottom);
  const int statusTop = Twips(general.bottom) + 100;
  const int statusBottom = Twips(Pixels(statusTop) + Pixels(3200));
  const std::vector<TwipsPlace> places = {
      {kArdoBrowse, kScalerPage, 240, listBottom + 350, 1575, 495},
      {kArdoAutoExec, kScalerPage, 240, listBottom + 950, 1575, 495},
      {kArdoEraseResult, kArdoGeneralFrame, 240, 360, kAny, kAny},
      {kArdoEraseResultText, kArdoGeneralFrame, 850, 360, kAny, kAny},
      {kArdoWriteResult, kArdoGeneralFrame, 240, 950, kAny, kAny},
      {kArdoWriteResultText, kArdoGeneralFrame, 850, 950, kAny, kAny},
      {kStatusFrame1, kScalerPage, Twips(general.left), statusTop, 5735, 3200},
      {kISPStatus1, kStatusFrame1, 240, 360, 5735 - 400, 3200 - 1000},
      {kPicOK1, kStatusFrame1, 240, 360, 5735 - 400, 3200 - 1000},
      {kPicNG1, kStatusFrame1, 240, 360, 5735 - 400, 3200 - 1000},
      {kArdoElapsedTime, kStatusFrame1, kAny, 360 + 2200 + 80, kAny, kAny},
      {kArdoElapsedTimeResult, kStatusFrame1, kAny, 360 + 2200 + 80, kAny, kAny},
      {kScalerFile, kScalerPage, kAny, statusBottom + 100, kAny, kAny},
      {kStatusFrame0, kDevicePage, Twips(deviceGeneral.left), Twips(deviceGeneral.bottom) + 100, kAny, kAny},
  };
  ExpectPlaces(window, places);
  ExpectReadable(window, kScalerPage);
  // The buttons clear the closed type list.
  EXPECT_GT(PixelRectInParent(window.Control(kArdoBrowse)).top, list.bottom);
}

// --- the tests

// The layout and tab order of the page; a whole run on the direct channel, then a smaller
// file on the loader channel for the 'm' scaler: each time the flash holds the file's image,
// the erase cleared what the larger file had left, and the progress reached 100 at the
// file's own last address.
TEST(ScalerPageTest, LayoutTabOrderAndRunsOnBothChannels) {
  const std::vector<uint8_t> large = Pattern(700, 3), small = Pattern(300, 11);
  WriteTextFile(InExeDir("large.hex"), HexText(large));
  WriteTextFile(InExeDir("small.hex"), HexText(small));
  OrvikWindow window;
  StartOnScalerPage(window, std::string(kScalerBench) + "Variant=m\r\n", false);
  const std::string devices = ReadTextFile(InExeDir("devices.cfg"));
  ASSERT_NE(devices.find("QZ_4418"), std::string::npos);
  ASSERT_TRUE(window.LoadIntoProgram(InExeDir("progress_probe.dll")));

  EXPECT_EQ(window.ListText(kScalerType, 0), "TAMO I  (Quenda CM)");
  EXPECT_EQ(window.ListText(kScalerType, 1), "TAMO II (Quenda MM)");
  EXPECT_EQ(window.StatusPanel(StatusBar::kPanelStatus), "Load .hex file to program flashes.");
  EXPECT_EQ(window.Text(kScalerFile), "No data loaded.");
  EXPECT_FALSE(window.Enabled(kArdoAutoExec));
  EXPECT_TRUE(window.Checked(kArdoChannelLoader));

  Browse(window, "large.hex");
  EXPECT_EQ(window.Text(kScalerFile), "Data is loaded successfully. [ large.hex ]");
  EXPECT_EQ(window.StatusPanel(StatusBar::kPanelStatus),
            "Press Auto Execute to start Erase / Write process.");
  EXPECT_TRUE(window.Enabled(kArdoAutoExec));
  ExpectScalerLayout(window);
  // With a file loaded: exactly five controls take part.
  const std::vector<int> order = {kTabControl, kScalerType, kArdoBrowse, kArdoAutoExec, kArdoChannelLoader};
  ExpectTabWalk(window, order, order);
  // The label's tool tip shows the whole text.
  EXPECT_EQ(window.HoverTip(kScalerFile), "Data is loaded successfully. [ large.hex ]");

  ChooseChannel(window, kArdoChannelDirect);
  ProgressPositions();
  window.Click(kArdoAutoExec);
  ExpectSuccessfulRun(window, " Flashing Scaler using the direct channel...");
  const std::vector<int> direct = ProgressPositions();
  ExpectProgressToTheEnd(direct);
  EXPECT_GT(direct.size(), 50u);  // one step per byte: the bar moves all the way
  std::vector<uint8_t> flash = ScalerFlash(window);
  ASSERT_GE(flash.size(), large.size());
  EXPECT_TRUE(std::equal(large.begin(), large.end(), flash.begin())) << "direct run: flash differs";
  EXPECT_EQ(ReadTextFile(InExeDir("devices.cfg")), devices);

  Browse(window, "small.hex");
  window.SelectListIndex(kScalerType, 1);
  ChooseChannel(window, kArdoChannelLoader);
  window.Click(kArdoAutoExec);
  ExpectSuccessfulRun(window, " Flashing Scaler using the loader channel...");
  // Blocks of 244 and 56 bytes: the callback sees 244 and 300 of the highest address 299.
  EXPECT_EQ(ProgressPositions(), (std::vector<int>{82, 100, 0}));
  flash = ScalerFlash(window);
  ASSERT_GE(flash.size(), large.size());
  EXPECT_TRUE(std::equal(small.begin(), small.end(), flash.begin())) << "loader run: flash differs";
  EXPECT_TRUE(std::all_of(flash.begin() + small.size(), flash.begin() + large.size(),
                          [](uint8_t b) { return b == 0xFF; }));
  EXPECT_EQ(ReadTextFile(InExeDir("devices.cfg")), devices);
  EXPECT_EQ(window.Exit(), 0u);
}

// Presses F9 until the one-key gate (two seconds since start-up or the last press) lets a
// run start; false when none started.
bool RunWithF9(OrvikWindow& window) {
  for (int i = 0; i < 40; ++i) {
    window.PostKeyDown(VK_F9);
    window.Sync();
    if (LogHolds(window, "Started automatic flashing procedure for Scaler.")) return true;
    Sleep(100);
  }
  return false;
}

// A missing library, Browse cancelled, an F9 run on the 'c' scaler, a stuck flash bit (110)
// and a reload of a deleted file (113): texts, labels, lamps, pictures and the buttons left
// enabled.
TEST(ScalerPageTest, F9RunFailuresAndCancelledBrowse) {
  const std::vector<uint8_t> good = Pattern(64, 4), stuck = Pattern(64, 5);
  ASSERT_EQ(good[0x10] & 1, 0);
  ASSERT_EQ(stuck[0x10] & 1, 1);
  WriteTextFile(InExeDir("good.hex"), HexText(good));
  WriteTextFile(InExeDir("stuck.hex"), HexText(stuck));
  OrvikWindow window;
  StartOnScalerPage(window, std::string(kScalerBench) + "Variant=c\r\nStuck=flash:0x10:0x01:0\r\n", false);
  const std::string devices = ReadTextFile(InExeDir("devices.cfg"));

  // The library's file missing at its first call: named in the status log, busy ended.
  ASSERT_TRUE(MoveFileA(InExeDir("Ardo_Ifc_Vex.dll").c_str(), InExeDir("Ardo_Ifc_Vex.moved").c_str()));
  Browse(window, "good.hex");
  EXPECT_TRUE(LogHolds(window, "Ardo_Ifc_Vex.dll")) << window.Text(kISPStatus1);
  EXPECT_EQ(window.Text(kScalerFile), "No data loaded.");
  EXPECT_TRUE(window.Enabled(kArdoBrowse));
  EXPECT_TRUE(window.Enabled(kTabControl));
  ASSERT_TRUE(MoveFileA(InExeDir("Ardo_Ifc_Vex.moved").c_str(), InExeDir("Ardo_Ifc_Vex.dll").c_str()));

  // Browse cancelled changes nothing.
  Browse(window, "good.hex");
  EXPECT_EQ(window.Text(kScalerFile), "Data is loaded successfully. [ good.hex ]");
  window.PostClick(kArdoBrowse);
  HWND dialog = window.Boxes().WaitForDialog(20000);
  ASSERT_NE(dialog, nullptr);
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  for (int i = 0; i < 2000 && IsWindow(dialog); ++i) Sleep(10);
  window.Sync();
  EXPECT_EQ(window.Text(kScalerFile), "Data is loaded successfully. [ good.hex ]");
  EXPECT_TRUE(window.Enabled(kArdoAutoExec));
  EXPECT_TRUE(window.Enabled(kTabControl));

  // F9 with one-key programming ticked runs the page's Auto Execute: the loader of the 'c'
  // scaler programs the file, the OK picture shows.
  ASSERT_TRUE(RunWithF9(window));
  ExpectSuccessfulRun(window, " Flashing Scaler using the loader channel...");
  const std::vector<uint8_t> flash = ScalerFlash(window);
  ASSERT_GE(flash.size(), good.size());
  EXPECT_TRUE(std::equal(good.begin(), good.end(), flash.begin())) << "F9 run: flash differs";

  // A stuck bit: the loader reports 110; both lamps red, the NG picture.
  Browse(window, "stuck.hex");
  window.Click(kArdoAutoExec);
  EXPECT_EQ(window.Text(kArdoEraseResultText), "Ok");
  EXPECT_EQ(window.Text(kArdoWriteResultText), "Failed");
  EXPECT_TRUE(LogHolds(window, " Flashing was not successful.")) << window.Text(kISPStatus1);
  EXPECT_TRUE(LogHolds(window, " Unable to flash the Scaler device."));
  EXPECT_EQ(window.StatusPanel(StatusBar::kPanelStatus), "Unable to flash the Scaler device.");
  EXPECT_EQ(window.Lamp(StatusBar::kPanelCommLed), kLedRed);
  EXPECT_EQ(window.Lamp(StatusBar::kPanelErrorLed), kLedRed);
  EXPECT_FALSE(window.Visible(kProgressHolder));
  EXPECT_TRUE(window.Visible(kPicNG1));
  EXPECT_FALSE(window.Visible(kPicOK1));
  EXPECT_TRUE(window.Enabled(kArdoAutoExec));
  EXPECT_EQ(ReadTextFile(InExeDir("devices.cfg")), devices);

  // Always reload with the file deleted meanwhile: 113, erase and flash skipped, only the
  // error lamp red, Auto Execute left disabled, Browse enabled.
  window.Menu(IDM_SETTINGS_RELOAD);
  ASSERT_TRUE(DeleteFileA(InExeDir("stuck.hex").c_str()));
  window.Click(kArdoAutoExec);
  EXPECT_EQ(window.StatusPanel(StatusBar::kPanelStatus), "Load .hex file to program flashes.");
  EXPECT_EQ(window.Text(kScalerFile), "No data loaded.");
  EXPECT_EQ(window.Text(kArdoEraseResultText), " - ");
  EXPECT_EQ(window.Text(kArdoWriteResultText), " - ");
  EXPECT_EQ(window.Lamp(StatusBar::kPanelCommLed), kLedGreen);
  EXPECT_EQ(window.Lamp(StatusBar::kPanelErrorLed), kLedRed);
  EXPECT_FALSE(window.Enabled(kArdoAutoExec));
  EXPECT_FALSE(window.Enabled(kArdoChannelDirect));
  EXPECT_TRUE(window.Enabled(kArdoBrowse));
  EXPECT_TRUE(window.Enabled(kTabControl));
  EXPECT_FALSE(window.Visible(kPicNG1));  // no picture while Auto Execute is disabled
  EXPECT_TRUE(window.Visible(kISPStatus1));
  EXPECT_EQ(ReadTextFile(InExeDir("devices.cfg")), devices);
  EXPECT_EQ(window.Exit(), 0u);
}

// The stand-in library in place of the real one for one test.
class StandInLibrary {
 public:
  StandInLibrary() {
    moved_ = MoveFileA(InExeDir("Ardo_Ifc_Vex.dll").c_str(), InExeDir("Ardo_Ifc_Vex.real").c_str()) &&
             CopyFileA(InExeDir("ardo_standin.dll").c_str(), InExeDir("Ardo_Ifc_Vex.dll").c_str(), FALSE);
  }
  ~StandInLibrary() {
    DeleteFileA(InExeDir("Ardo_Ifc_Vex.dll").c_str());
    MoveFileA(InExeDir("Ardo_Ifc_Vex.real").c_str(), InExeDir("Ardo_Ifc_Vex.dll").c_str());
  }
  bool Ok() const { return moved_; }
  // The results the next calls give ("Name=code" lines of section [Results]).
  static void Script(const std::string& results) {
    WriteTextFile(InExeDir("ardo_standin.ini"), "[Results]\r\n" + results);
  }
  // The calls made since the last look, one line each.
  static std::vector<std::string> Calls() {
    const std::vector<std::string> calls = Lines(ReadTextFile(InExeDir("ardo_standin.log")));
    RemoveFile(InExeDir("ardo_standin.log"));
    return calls;
  }

 private:
  bool moved_ = false;
};

// Results that the library gives for no bus condition, and a library without the direct
// channel's flash function. 103 from the variant selection: both lamps red, erase and flash
// skipped; 120: the status text cleared and a line of one blank in the status log, only the
// error lamp red; the missing function: named in the status log, the run goes on to its
// closing steps (busy state left, library connection closed).
TEST(ScalerPageTest, ResultsOnlyAStandInGivesAndAMissingFunction) {
  StandInLibrary standIn;
  ASSERT_TRUE(standIn.Ok());
  WriteTextFile(InExeDir("any.hex"), HexText(Pattern(16, 1)));
  StandInLibrary::Script("SetDevice=103\r\n");
  OrvikWindow window;
  StartOnScalerPage(window, kScalerBench, false);
  Browse(window, "any.hex");
  window.SelectListIndex(kScalerType, 1);
  StandInLibrary::Calls();

  window.Click(kArdoAutoExec);
  EXPECT_EQ(StatusLog(window), (std::vector<std::string>{" Started automatic flashing procedure for Scaler.",
                                                         " Unable to communicate with the Scaler device."}));
  EXPECT_EQ(window.StatusPanel(StatusBar::kPanelStatus), "Unable to communicate with the Scaler device.");
  EXPECT_EQ(window.Text(kArdoEraseResultText), " - ");
  EXPECT_EQ(window.Text(kArdoWriteResultText), " - ");
  EXPECT_EQ(window.Lamp(StatusBar::kPanelCommLed), kLedRed);
  EXPECT_EQ(window.Lamp(StatusBar::kPanelErrorLed), kLedRed);
  EXPECT_TRUE(window.Visible(kPicNG1));
  EXPECT_TRUE(window.Enabled(kArdoAutoExec));
  // The library gets the interface type text of the scaler's interface, its 7-bit address 75
  // in the 8-bit form and the engine's error-box switch (on: -1 as 16 bits).
  std::vector<std::string> calls = StandInLibrary::Calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0], "Init SingleMaster 150 65535");
  EXPECT_EQ(calls[1], "SetDevice m");
  EXPECT_EQ(calls[2], "Exit");

  StandInLibrary::Script("Init=120\r\n");
  window.Click(kArdoAutoExec);
  EXPECT_EQ(StatusLog(window),
            (std::vector<std::string>{" Started automatic flashing procedure for Scaler.", " "}));
  EXPECT_EQ(window.StatusPanel(StatusBar::kPanelStatus), "");
  EXPECT_EQ(window.Lamp(StatusBar::kPanelCommLed), kLedGreen);
  EXPECT_EQ(window.Lamp(StatusBar::kPanelErrorLed), kLedRed);
  calls = StandInLibrary::Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].rfind("Init ", 0), 0u);
  EXPECT_EQ(calls[1], "Exit");

  StandInLibrary::Script("");
  ChooseChannel(window, kArdoChannelDirect);
  window.Click(kArdoAutoExec);
  EXPECT_EQ(StatusLog(window),
            (std::vector<std::string>{
                " Started automatic flashing procedure for Scaler.", " Erasing Scaler...", " Ready.",
                " Flashing Scaler using the direct channel...",
                " Can't find DLL entry point _fnArdo_Ifc_FlashEeprom_Direct@0 in Ardo_Ifc_Vex.dll"}));
  EXPECT_EQ(window.Text(kArdoEraseResultText), "Ok");
  EXPECT_EQ(window.Text(kArdoWriteResultText), " - ");
  EXPECT_FALSE(window.Visible(kProgressHolder));
  EXPECT_TRUE(window.Enabled(kTabControl));
  EXPECT_TRUE(window.Enabled(kArdoBrowse));
  EXPECT_TRUE(window.Enabled(kArdoAutoExec));
  EXPECT_EQ(window.Lamp(StatusBar::kPanelCommLed), kLedGreen);  // no failing result came back
  EXPECT_EQ(window.Lamp(StatusBar::kPanelErrorLed), kLedGrey);
  EXPECT_TRUE(window.Visible(kPicNG1));
  calls = StandInLibrary::Calls();
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(calls.begin() + 1, calls.end()),
            (std::vector<std::string>{"SetDevice m", "Erase", "SetProgressCallback", "Exit"}));
  EXPECT_EQ(window.Exit(), 0u);
}

}  // namespace
}  // namespace orvik::test
