// The device page's commands through the real Orvik.exe, Flash.dll and the simulated
// flash and ROM chips: loading a HEX file through the open dialog, single steps with
// retries and the automatic cycle, read back from the status log, labels, lamps and status
// bar, and the chip's memory read back from the bench inside the running program.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <map>
#include <regex>

#include "control_ids.h"
#include "engine_test_support.h"
#include "front_end_servers.h"
#include "fixture/hex_image.h"
#include "fixture/rom_hex_image.h"
#include "orvik_window.h"
#include "program_bench.h"
#include "resource_ids.h"
#include "status_bar.h"
#include "tab_walk.h"
#include "window_geometry.h"

namespace orvik::test {
namespace {

using namespace orvik::frontend;

constexpr uint32_t kSelaAddress = 41;
constexpr uint32_t kImageSeed = 1234;
constexpr int kImagePercent = 3;

// The servers, and the HEX image every test loads.
class DevicePageEnvironment : public FrontEndServers {
 public:
  void SetUp() override {
    FrontEndServers::SetUp();
    const fixture::HexImage image = fixture::MakeHexImage(3, kImageSeed, kImagePercent);
    ASSERT_TRUE(fixture::WriteTextFile(InExeDir("image.hex"), image.hexText));
  }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new DevicePageEnvironment);

std::vector<std::string> LogLinesOf(const OrvikWindow& window) {
  return Lines(window.Text(kISPStatus0));
}

int CountLines(const std::vector<std::string>& lines, const std::string& text) {
  int n = 0;
  for (const std::string& line : lines) n += line == text;
  return n;
}

int CountContaining(const std::vector<std::string>& lines, const std::string& text) {
  int n = 0;
  for (const std::string& line : lines) n += line.find(text) != std::string::npos;
  return n;
}

void StartWith(OrvikWindow& window, bool autoMode, const std::string& chipExtra = "",
               const std::string& settingsExtra = "",
               const std::string& chip = "Model=flash\r\nVariant=N2_256K", int deviceIndex = 2) {
  WriteTextFile(InExeDir("bench.cfg"), "[Chip 41]\r\n" + chip + "\r\n" + chipExtra);
  WriteTextFile(InExeDir("Orvik.cfg"), "[ORVIKSettings]\r\nMCMType=" + std::to_string(deviceIndex) +
                                           "\r\nLoglevel=1\r\nAutoMode=" + (autoMode ? "True" : "False") +
                                           "\r\nFlashDirHexFile=" + ExeDir() + "\\\r\n" + settingsExtra);
  ASSERT_TRUE(window.Start(ExeDir()));
}

// The elapsed time as the page writes it: seconds rounded to 2 decimals, without
// trailing zeros ("0.25 sec.", "1.5 sec.", "3 sec.").
void ExpectElapsedForm(const std::string& text) {
  static const std::regex form("(0|[1-9][0-9]*)(\\.[0-9]?[1-9])? sec\\.");
  EXPECT_TRUE(std::regex_match(text, form)) << "\"" << text << "\"";
}

// Status log lines compared one by one; kMisr stands for a MISR line (16 hex bytes, each
// followed by a blank), which the chip's contents decide.
const char kMisr[] = "<MISR>";
void ExpectLog(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
  static const std::regex misr("( [0-9A-F]{2}){16} ");
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  ASSERT_EQ(lines.size(), expected.size()) << all;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (expected[i] == kMisr) {
      EXPECT_TRUE(std::regex_match(lines[i], misr)) << "line " << i << ": " << lines[i] << "\n" << all;
    } else {
      EXPECT_EQ(lines[i], expected[i]) << "line " << i << "\n" << all;
    }
  }
}

std::string SectionShown(const OrvikWindow& window) {
  return window.ListText(kModeList, window.ListIndex(kModeList));
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& lines) {
  to.insert(to.end(), lines.begin(), lines.end());
}

int CountLogTexts(const std::string& text) {
  int n = 0;
  for (const std::string& line : LogTexts()) n += line.find(text) != std::string::npos;
  return n;
}

// The flash chip holds the image's Program, Packet26 and Character sections.
void ExpectFlashHolds(const OrvikWindow& window, const fixture::HexImage& image) {
  constexpr int kSections[] = {0, 1, 2};
  for (int s : kSections) {
    const auto& section = image.section[s];
    const bool character = s == 2;
    const auto memory = ChipMemory(window, kSelaAddress, character ? "char" : "large", section.firstLine * 16,
                                   static_cast<uint32_t>(section.bytes.size()));
    EXPECT_TRUE(memory == section.bytes) << "section " << s << ": " << memory.size() << " bytes read";
  }
}

void LoadImage(OrvikWindow& window, const char* file = "image.hex") {
  window.PostClick(kOpenFile);
  ASSERT_TRUE(window.AnswerOpenDialog(InExeDir(file)));
  EXPECT_EQ(window.Text(kDataLoaded), std::string("Data is loaded successfully. [ ") + file + " ]");
}

// Manual layout: Write without data calls nothing; a loaded file, Enter ISP, the erase of
// one section, the verify kind chosen by section state, and a manual verify address that
// does not fit ending in the trap.
TEST(DevicePageTest, ManualSteps) {
  OrvikWindow window;
  StartWith(window, false);
  window.Click(kISPSelect0 + 2);
  EXPECT_EQ(window.StatusPanel(StatusBar::kPanelStatus), "Load .hex file to program flashes.");
  EXPECT_FALSE(window.Enabled(kModeList));
  window.Click(kISPSend);
  EXPECT_EQ(window.StatusPanel(StatusBar::kPanelStatus), "No data loaded.");
  EXPECT_TRUE(LogLinesOf(window).empty());
  EXPECT_EQ(window.Text(kDataLoaded), "No data loaded.");
  EXPECT_EQ(window.HoverTip(kDataLoaded), "No data loaded.");

  LoadImage(window);
  window.Click(kISPSelect0);
  window.Click(kISPSend);
  auto lines = LogLinesOf(window);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], " Entering ISP mode...");
  EXPECT_EQ(lines.back(), " Ready.");
  EXPECT_EQ(window.StatusPanel(StatusBar::kPanelStatus), "Ready.");
  EXPECT_NE(window.Text(kBusyTime).find(" sec."), std::string::npos);
  ExpectElapsedForm(window.Text(kBusyTime));

  // Send of Enter ISP while the chip may already be in ISP asks first: No ends the step at
  // once (nothing logged, no time shown) and leaves the busy state (the tabs switch again);
  // Yes enters ISP once more.
  for (const int answer : {IDNO, IDYES}) {
    window.PostClick(kISPSend);
    const auto box = window.Boxes().Answer(answer);
    ASSERT_TRUE(box.has_value()) << answer;
    EXPECT_EQ(box->text, "Device may already be in ISP mode. Are you sure you want to send command again?");
    EXPECT_EQ(box->caption, "ORVIK");
    window.Sync();
    lines = LogLinesOf(window);
    if (answer == IDNO) {
      EXPECT_TRUE(lines.empty()) << window.Text(kISPStatus0);
      EXPECT_EQ(window.Text(kBusyTime), "");
      window.ClickTab(1);
      EXPECT_TRUE(window.Visible(kScalerPage));
      window.ClickTab(0);
      EXPECT_TRUE(window.Visible(kDevicePage));
      window.Click(kISPSelect0);
    } else {
      EXPECT_EQ(lines, (std::vector<std::string>{" Entering ISP mode...", " Ready."}));
      ExpectElapsedForm(window.Text(kBusyTime));
    }
  }

  // A manual verify on a fresh start checks the erased state: "Erased" is chosen until the
  // user chooses otherwise, whether data is loaded or not.
  window.Click(kISPSelect0 + 3);
  window.SelectListIndex(kModeList, window.ListCount(kModeList) - 1);
  ASSERT_EQ(SectionShown(window), "Manual");
  EXPECT_TRUE(window.Checked(kVerifyErased));
  EXPECT_FALSE(window.Checked(kVerifyProgrammed));
  const std::string erasedManual = "Start execution of VerifyErasedFlashManual";
  const std::string writtenManual = "Start execution of VerifyWrittenFlashManual";
  const int erasedBefore = CountLogTexts(erasedManual), writtenBefore = CountLogTexts(writtenManual);
  window.Click(kISPSend);
  EXPECT_EQ(CountLogTexts(erasedManual), erasedBefore + 1) << window.Text(kISPStatus0);
  EXPECT_EQ(CountLogTexts(writtenManual), writtenBefore);

  window.Click(kISPSelect0 + 1);
  ASSERT_EQ(window.ListText(kModeList, 1), "Program");
  window.SelectListIndex(kModeList, 1);
  window.Click(kISPSend);
  lines = LogLinesOf(window);
  EXPECT_EQ(CountLines(lines, " Program ROM data is being erased..."), 1) << window.Text(kISPStatus0);
  EXPECT_EQ(CountLines(lines, " Erased Program ROM MISR: "), 1);
  EXPECT_EQ(window.Text(kRomStatus0), "Ok");

  // The verify kind follows the section state: Program was erased, PK26 still counts as
  // programmed from the load.
  window.Click(kISPSelect0 + 3);
  window.SelectListIndex(kModeList, 1);
  window.Click(kISPSend);
  lines = LogLinesOf(window);
  EXPECT_EQ(CountLines(lines, " Erased Program ROM MISR: "), 1) << window.Text(kISPStatus0);
  ASSERT_EQ(window.ListText(kModeList, 3), "PK26");
  window.SelectListIndex(kModeList, 3);
  window.Click(kISPSend);
  lines = LogLinesOf(window);
  EXPECT_EQ(CountLines(lines, " Programmed PK26 ROM MISR: "), 1) << window.Text(kISPStatus0);

  // Manual verify with an address above 7FFF ends in the trap before the engine is called.
  const int manual = window.ListCount(kModeList) - 1;
  ASSERT_EQ(window.ListText(kModeList, manual), "Manual");
  window.SelectListIndex(kModeList, manual);
  window.Type(kVerifyStartAddr, "0000");
  window.Type(kVerifyStopAddr, "8000");
  window.Click(kISPSend);
  lines = LogLinesOf(window);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(CountLines(lines, " Ready."), 0) << window.Text(kISPStatus0);
  EXPECT_NE(lines.back().find("8000"), std::string::npos) << lines.back();
  // The trap logs its short reason (the tag removed), shows no time and lights the error
  // lamp; the bus was not used, so the communication lamp stays green.
  EXPECT_EQ(lines,
            (std::vector<std::string>{" Data is being verified...", " hex value 8000 is out of range"}));
  EXPECT_EQ(window.Text(kBusyTime), "");
  EXPECT_EQ(window.Lamp(StatusBar::kPanelErrorLed), kLedRed);
  EXPECT_EQ(window.Lamp(StatusBar::kPanelCommLed), kLedGreen);
  EXPECT_TRUE(window.Enabled(kISPSend));
  EXPECT_EQ(window.Exit(), 0u);
}

// The lines of one section's MISR check: kind ("Erased " or "Programmed "), section, the
// MISR and the label's line.
std::vector<std::string> MisrLines(const std::string& kind, const std::string& section, bool ok) {
  return {" " + kind + section + " ROM MISR: ", kMisr, ok ? " Verify Ok" : " Verify Failed"};
}

const char kMisrsNotEqual[] = " The MISRs are not equal.";

// Automatic layout: a cycle programs and verifies every section and the chip holds the
// image; the write delay is the type's default unless "Define delay time (write)" is
// checked. Then a stuck bit in Program: in the manual layout the "All" write fails only
// Program, and the nested "All" verify with two attempts verifies Program twice in each of
// its two attempts and never reaches PK26 or Character; a failing cycle (with the box's
// write delay) writes nothing after Program ("76": no MISR line, labels stay " - ") and
// shows the NG picture.
TEST(DevicePageTest, AutomaticCycle) {
  OrvikWindow window;
  StartWith(window, true, "", "DelayWrite=5\r\nDelayTimeAutoMode=0\r\n");
  EXPECT_FALSE(window.Enabled(kAutoExec));
  LoadImage(window);
  EXPECT_EQ(window.HoverTip(kDataLoaded), "Data is loaded successfully. [ image.hex ]");
  EXPECT_TRUE(window.Enabled(kAutoExec));
  EXPECT_EQ(window.StatusPanel(StatusBar::kPanelStatus),
            "Press Auto Execute to start Erase / Write / Verify process");
  EXPECT_FALSE(window.Checked(kDelayAuto));
  EXPECT_EQ(window.Text(kDelayTime0 + 2), "5");
  window.Click(kAutoExec);
  auto lines = LogLinesOf(window);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], " Executing AutoCycle number 1");
  EXPECT_EQ(lines.back(), " Ready.") << window.Text(kISPStatus0);
  std::vector<std::string> sectionLines;
  for (const char* kind : {"Erased ", "Programmed "})
    for (const char* section : {"Program", "PK26", "Character"})
      Append(sectionLines, MisrLines(kind, section, true));
  std::vector<std::string> expected = {" Executing AutoCycle number 1", " Entering ISP mode...", " Ready."};
  Append(expected, sectionLines);
  expected.push_back(" Ready.");
  ExpectLog(lines, expected);
  EXPECT_EQ(window.StatusPanel(StatusBar::kPanelStatus), "Ready.");
  for (int label :
       {kRomStatus0 + 0, kRomStatus0 + 1, kRomStatus0 + 2, kRomStatus0 + 4, kRomStatus0 + 5, kRomStatus0 + 6})
    EXPECT_EQ(window.Text(label), "Ok") << label - kRomStatus0 << "\n" << window.Text(kISPStatus0);
  EXPECT_EQ(window.Text(kRomStatus0 + 3), " - ");
  EXPECT_FALSE(window.Visible(kRomStatus0 + 3));
  EXPECT_NE(window.Text(kBusyTime).find(" sec."), std::string::npos);
  ExpectElapsedForm(window.Text(kBusyTime));
  EXPECT_TRUE(window.Visible(kPicOK0));
  EXPECT_FALSE(window.Visible(kISPStatus0));
  const fixture::HexImage image = fixture::MakeHexImage(3, kImageSeed, kImagePercent);
  ExpectFlashHolds(window, image);

  // The write delay of that cycle: with the box unchecked the type's default (the box's
  // text after "Default"), not the box's text.
  window.Menu(IDM_SETTINGS_DEFAULT);
  const std::string defaultWrite = window.Text(kDelayTime0 + 2);
  ASSERT_NE(defaultWrite, "5");
  const std::string delayLine = "Start execution of AutoExecute cycle (Write delay: ";
  EXPECT_EQ(CountLogTexts(delayLine + defaultWrite + ","), 1) << ReadTextFile(InExeDir("Flash.log"));

  // A Program bit that stays 1 where the image has a 0.
  const StuckBit stuck = ZeroBitIn(image.section[0].bytes, image.section[0].firstLine * 16);
  ASSERT_NE(stuck.mask, 0);
  const auto armed = RunBenchProbe(window, {StuckAtOneRequest(kSelaAddress, "large", stuck)});
  ASSERT_EQ(armed.size(), 1u);
  ASSERT_NE(armed[0], 0u);

  window.Menu(IDM_VIEW_AUTO_MODE);  // the manual layout
  window.Click(kISPSelect0 + 2);
  ASSERT_EQ(SectionShown(window), "All");
  window.Click(kISPSend);
  expected = {" All ROM data is being uploaded..."};
  Append(expected, MisrLines("Programmed ", "Program", false));
  Append(expected, MisrLines("Programmed ", "PK26", true));
  Append(expected, MisrLines("Programmed ", "Character", true));
  Append(expected, {kMisrsNotEqual, " Ready.", " All ROM Writing was not successful.", kMisrsNotEqual});
  ExpectLog(LogLinesOf(window), expected);
  EXPECT_EQ(window.StatusPanel(StatusBar::kPanelStatus), "All ROM Writing was not successful.");
  EXPECT_EQ(window.Text(kRomStatus0 + 0), "Failed");
  EXPECT_EQ(window.Text(kRomStatus0 + 1), "Ok");
  EXPECT_EQ(window.Text(kRomStatus0 + 2), "Ok");
  EXPECT_EQ(window.Text(kRomStatus0 + 3), " - ");
  ExpectElapsedForm(window.Text(kBusyTime));

  window.Type(kRetries, "2");
  window.Click(kISPSelect0 + 3);
  ASSERT_EQ(SectionShown(window), "All");
  window.Click(kISPSend);
  std::vector<std::string> program = {" Program ROM data is being verified..."};
  Append(program, MisrLines("Programmed ", "Program", false));
  Append(program, {kMisrsNotEqual, " Ready.", " Program ROM Verification was not successful.", kMisrsNotEqual,
                   " Retrying...", " Program ROM data is being verified..."});
  Append(program, MisrLines("Programmed ", "Program", false));
  Append(program,
         {kMisrsNotEqual, " Ready.", " Program ROM Verification was not successful.", kMisrsNotEqual});
  expected = program;
  Append(expected, {" Ready.", " All ROM Verification was not successful.", kMisrsNotEqual, " Retrying..."});
  Append(expected, program);
  Append(expected, {" Ready.", " All ROM Verification was not successful.", kMisrsNotEqual});
  lines = LogLinesOf(window);
  ExpectLog(lines, expected);
  EXPECT_EQ(CountContaining(lines, "PK26"), 0);
  EXPECT_EQ(CountContaining(lines, "Character"), 0);
  EXPECT_EQ(window.StatusPanel(StatusBar::kPanelStatus), "All ROM Verification was not successful.");
  EXPECT_EQ(window.Text(kRomStatus0 + 0), "Failed");
  for (int label : {kRomStatus0 + 1, kRomStatus0 + 2, kRomStatus0 + 3}) EXPECT_EQ(window.Text(label), " - ");
  EXPECT_EQ(window.Lamp(StatusBar::kPanelErrorLed), kLedRed);
  EXPECT_EQ(window.Lamp(StatusBar::kPanelCommLed), kLedGreen);
  ExpectElapsedForm(window.Text(kBusyTime));

  // The automatic layout again, now with the write delay of the box; the chip is still in
  // ISP, so the cycle skips Enter ISP.
  window.Menu(IDM_VIEW_AUTO_MODE);
  window.Click(kDelayAuto);
  ASSERT_TRUE(window.Checked(kDelayAuto));
  EXPECT_TRUE(window.Enabled(kDelayTime0 + 2));
  window.Type(kDelayTime0 + 2, "3");
  window.Click(kAutoExec);
  EXPECT_EQ(CountLogTexts(delayLine + "3,"), 1) << ReadTextFile(InExeDir("Flash.log"));
  expected = {" Executing AutoCycle number 1", " Enter ISP command skipped to prevent entering ISP twice!!"};
  for (const char* section : {"Program", "PK26", "Character"})
    Append(expected, MisrLines("Erased ", section, true));
  Append(expected, MisrLines("Programmed ", "Program", false));
  Append(expected, {" Ready.", " Auto Execute Failed", kMisrsNotEqual});
  ExpectLog(LogLinesOf(window), expected);
  EXPECT_EQ(window.StatusPanel(StatusBar::kPanelStatus), "Auto Execute Failed");
  for (int label : {kRomStatus0 + 4, kRomStatus0 + 5, kRomStatus0 + 6}) EXPECT_EQ(window.Text(label), "Ok");
  EXPECT_EQ(window.Text(kRomStatus0 + 0), "Failed");
  for (int label : {kRomStatus0 + 1, kRomStatus0 + 2}) EXPECT_EQ(window.Text(label), " - ");
  EXPECT_TRUE(window.Visible(kPicNG0));
  EXPECT_FALSE(window.Visible(kPicOK0));
  EXPECT_EQ(window.Lamp(StatusBar::kPanelErrorLed), kLedRed);
  EXPECT_TRUE(window.Enabled(kAutoExec));
  ExpectElapsedForm(window.Text(kBusyTime));
  // "Failed" stands whole beside the next column's name.
  ExpectReadable(window, kGeneralFrame);
  EXPECT_EQ(window.Exit(), 0u);
}

const char kBusWriteText[] =
    "Errors occurred when writing information to the device (I2C transmission error).";

// Clicks a button whose command meets a bus fault: answers every box of the program with
// Yes until the log holds `lastText`; the number of boxes answered, or -1 when the command
// did not end within a minute.
int RunAnsweringBoxes(OrvikWindow& window, int button, const std::string& lastText) {
  window.PostClick(button);
  int boxes = 0;
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < 60000) {
    if (auto box = window.Boxes().Answer(IDYES, 200)) {
      ++boxes;
      EXPECT_NE(box->text.find("Do you want to suppress subsequent"), std::string::npos) << box->text;
    }
    if (CountContaining(LogLinesOf(window), lastText) > 0 && !window.Boxes().WaitForDialog(0)) {
      window.Sync();
      return boxes;
    }
  }
  return -1;
}

// A bus that never acknowledges: the register library asks once whether to suppress its
// bus-error boxes; with Yes the step runs its three attempts to the end (two "Retrying..."
// lines), logs the engine's text each time, lights the lamps red and leaves the busy state.
TEST(DevicePageTest, BusFaultRetries) {
  OrvikWindow window;
  StartWith(window, false,
            "[Fault silent]\r\nTrigger=always\r\nAddress=41\r\nCount=0\r\nEffect=nack-address\r\n");
  window.Type(kRetries, "3");
  window.Click(kISPSelect0);
  // The third failure ends the step; its line is the last the step writes before Ready.
  const int boxes = RunAnsweringBoxes(window, kISPSend, "Entering ISP was not successful.");
  const auto lines = LogLinesOf(window);
  ASSERT_EQ(boxes, 1) << window.Text(kISPStatus0);
  EXPECT_EQ(CountContaining(lines, "Entering ISP was not successful."), 3) << window.Text(kISPStatus0);
  EXPECT_EQ(CountLines(lines, " Retrying..."), 2) << window.Text(kISPStatus0);
  EXPECT_EQ(CountLines(lines, " Entering ISP mode..."), 3);
  EXPECT_EQ(CountContaining(lines, kBusWriteText), 3);
  EXPECT_EQ(window.StatusPanel(StatusBar::kPanelStatus), "Entering ISP was not successful.");
  EXPECT_EQ(window.Lamp(StatusBar::kPanelCommLed), kLedRed);
  EXPECT_EQ(window.Lamp(StatusBar::kPanelErrorLed), kLedRed);
  EXPECT_TRUE(window.Enabled(kISPSend));

  // 0 and 1 both mean one attempt; the boxes stay suppressed.
  for (const char* retries : {"0", "1"}) {
    window.Type(kRetries, retries);
    ASSERT_EQ(RunAnsweringBoxes(window, kISPSend, "Entering ISP was not successful."), 0) << retries;
    const auto once = LogLinesOf(window);
    EXPECT_EQ(CountLines(once, " Entering ISP mode..."), 1) << retries << "\n" << window.Text(kISPStatus0);
    EXPECT_EQ(CountLines(once, " Retrying..."), 0) << retries;
  }
  EXPECT_EQ(window.Exit(), 0u);
}

// A chip that stops answering in the middle of an automatic cycle: the cycle fails with the
// engine's text and the communication lamp turns red.
TEST(DevicePageTest, BusFaultMidCycle) {
  OrvikWindow window;
  StartWith(window, true,
            "[Fault gone]\r\nTrigger=address\r\nAddress=41\r\nSkip=40\r\nCount=0\r\nEffect=nack-address\r\n");
  LoadImage(window);
  const int boxes = RunAnsweringBoxes(window, kAutoExec, "Auto Execute Failed");
  const auto lines = LogLinesOf(window);
  ASSERT_EQ(boxes, 1) << window.Text(kISPStatus0);
  EXPECT_GE(CountContaining(lines, kBusWriteText), 1) << window.Text(kISPStatus0);
  EXPECT_EQ(CountLines(lines, " Verify Failed"), 1) << window.Text(kISPStatus0);
  EXPECT_EQ(window.Lamp(StatusBar::kPanelCommLed), kLedRed);
  EXPECT_EQ(window.Lamp(StatusBar::kPanelErrorLed), kLedRed);
  EXPECT_TRUE(window.Enabled(kAutoExec));
  EXPECT_EQ(window.Exit(), 0u);
}

// Switching between the flash and the ROM family changes the step buttons, the delay unit
// and the offered sections, and moves a step the new family lacks to Enter ISP. The
// engine's answers to a new type: 62 (no file to read again) applies it silently; 24 (the
// loaded file does not fit) applies it, drops the data and shows the engine's text; 67 (no
// such type) selects the previous type again in the engine and in the list, with the text.
TEST(DevicePageTest, DeviceTypeChoice) {
  OrvikWindow window;
  StartWith(window, false);
  window.Click(kISPSelect0 + 1);
  EXPECT_EQ(window.StatusPanel(StatusBar::kPanelStatus), "Select flash ROM to erase. When ready press Send.");
  for (int romIndex : {17, 18}) {
    window.SelectListIndex(kMcmType, romIndex);
    window.Sync();
    EXPECT_FALSE(window.Visible(kISPSelect0 + 1)) << romIndex;
    EXPECT_TRUE(window.Visible(kISPSelect0 + 4)) << romIndex;
    EXPECT_EQ(window.Text(kMilliSecLabel), "usec") << romIndex;
    EXPECT_EQ(window.StatusPanel(StatusBar::kPanelStatus), "Press Send to enter ISP Mode.") << romIndex;
    window.Click(kISPSelect0 + 3);
    for (int i = 0; i < window.ListCount(kModeList); ++i) {
      EXPECT_NE(window.ListText(kModeList, i), "Manual") << romIndex;
      EXPECT_NE(window.ListText(kModeList, i), "Test") << romIndex;
    }
    window.Click(kISPSelect0 + 4);
    EXPECT_EQ(window.StatusPanel(StatusBar::kPanelStatus), "Press Send to leave ISP Mode.") << romIndex;
    window.SelectListIndex(kMcmType, 1);
    window.Sync();
    EXPECT_TRUE(window.Visible(kISPSelect0 + 1)) << romIndex;
    EXPECT_FALSE(window.Visible(kISPSelect0 + 4)) << romIndex;
    EXPECT_EQ(window.Text(kMilliSecLabel), "msec") << romIndex;
    EXPECT_EQ(window.StatusPanel(StatusBar::kPanelStatus), "Press Send to enter ISP Mode.") << romIndex;
    window.Click(kISPSelect0 + 1);
  }

  // No file loaded: 62, the type is applied (its default delays fill the boxes) and
  // nothing is reported.
  const struct {
    int index;
    const char* writeDefault;
  } kTypes[] = {{2, "2"}, {1, "1"}, {2, "2"}};
  for (const auto& type : kTypes) {
    window.SelectListIndex(kMcmType, type.index);
    window.Sync();
    EXPECT_EQ(window.Text(kDelayTime0 + 2), type.writeDefault) << type.index;
    EXPECT_EQ(window.StatusPanel(StatusBar::kPanelStatus),
              "Select flash ROM to erase. When ready press Send.")
        << type.index;
    EXPECT_TRUE(LogLinesOf(window).empty()) << type.index << "\n" << window.Text(kISPStatus0);
    EXPECT_EQ(window.Lamp(StatusBar::kPanelCommLed), kLedGreen) << type.index;
    EXPECT_EQ(window.Lamp(StatusBar::kPanelErrorLed), kLedGrey) << type.index;
  }

  // An image with more Program pages than the 128K type has does not fit it: 24.
  ASSERT_TRUE(fixture::WriteTextFile(InExeDir("beyond128k.hex"), fixture::MakeHexImage(3, 7, 60).hexText));
  const std::string tooLarge = "The hex-file is too large for the selected MCM device type.";
  LoadImage(window, "beyond128k.hex");
  window.SelectListIndex(kMcmType, 1);
  window.Sync();
  EXPECT_EQ(window.Text(kDelayTime0 + 2), "1");
  EXPECT_EQ(window.StatusPanel(StatusBar::kPanelStatus), tooLarge);
  EXPECT_EQ(LogLinesOf(window), std::vector<std::string>{" " + tooLarge});
  EXPECT_EQ(window.Lamp(StatusBar::kPanelErrorLed), kLedRed);
  window.Click(kISPSelect0 + 2);
  EXPECT_EQ(window.StatusPanel(StatusBar::kPanelStatus), "Load .hex file to program flashes.");
  EXPECT_EQ(window.Text(kDataLoaded), "No data loaded.");

  // No type (the list without a selection gives type 0): 67. The list and the engine go
  // back to the previous type, whose delays stay; the engine works on with it.
  window.SelectListIndex(kMcmType, 2);
  window.Sync();
  LoadImage(window);
  const std::string undefined = "The MCM device type is undefined.";
  const std::string setType = "Start execution of SetMcmType (MCM device type: ";
  const int typeThreeBefore = CountLogTexts(setType + "3)");
  window.SelectListIndex(kMcmType, -1);
  window.Sync();
  EXPECT_EQ(window.ListIndex(kMcmType), 2);
  EXPECT_EQ(window.Text(kDelayTime0 + 2), "2");
  EXPECT_EQ(window.StatusPanel(StatusBar::kPanelStatus), undefined);
  EXPECT_EQ(LogLinesOf(window), std::vector<std::string>{" " + undefined});
  EXPECT_EQ(window.Lamp(StatusBar::kPanelErrorLed), kLedRed);
  EXPECT_EQ(CountLogTexts(setType + "0)"), 1);
  EXPECT_EQ(CountLogTexts(setType + "3)"), typeThreeBefore + 1);
  window.Click(kISPSelect0);
  window.Click(kISPSend);
  EXPECT_EQ(LogLinesOf(window), (std::vector<std::string>{" Entering ISP mode...", " Ready."}));

  // In the automatic layout a refused type also takes the cycle's controls away.
  window.Menu(IDM_VIEW_AUTO_MODE);
  LoadImage(window);
  ASSERT_TRUE(window.Enabled(kAutoExec));
  window.SelectListIndex(kMcmType, -1);
  window.Sync();
  EXPECT_EQ(window.ListIndex(kMcmType), 2);
  EXPECT_EQ(window.StatusPanel(StatusBar::kPanelStatus), undefined);
  for (int id : {kAutoExec, kAlwaysEnterISP, kQuickErase, kDelayAuto, kAutoExecCycles})
    EXPECT_FALSE(window.Enabled(id)) << id;
  EXPECT_EQ(window.Text(kDataLoaded), "No data loaded.");
  EXPECT_EQ(window.Exit(), 0u);
}

// A ROM chip (type 18) programmed and verified in both layouts: the manual steps Enter ISP,
// Write "All", Verify "All" and Leave ISP, then (on a fresh chip) the automatic cycle. The
// chip holds the image each time.
TEST(DevicePageTest, RomChipBothLayouts) {
  constexpr uint32_t kCells = 0x100;
  const romtest::RomImage image = romtest::MakeRomImage(18, kCells);
  ASSERT_TRUE(fixture::WriteTextFile(InExeDir("rom.hex"), romtest::RomHexText(image, kCells)));
  auto expectChipHolds = [&](const OrvikWindow& w) {
    EXPECT_TRUE(ChipMemory(w, kSelaAddress, "program", 0, 0x10000) == image.program);
    EXPECT_TRUE(ChipMemory(w, kSelaAddress, "packet26", 0, 0x1000) == image.packet26);
    std::vector<uint8_t> words;
    for (uint16_t cell : image.character) {
      words.push_back(static_cast<uint8_t>(cell & 0xFF));
      words.push_back(static_cast<uint8_t>(cell >> 8));
    }
    EXPECT_TRUE(ChipMemory(w, kSelaAddress, "character", 0, 2 * 0x2400) == words);
  };
  OrvikWindow window;
  StartWith(window, false, "", "", "Model=rom", 17);
  EXPECT_EQ(window.Text(kMilliSecLabel), "usec");
  window.PostClick(kOpenFile);
  ASSERT_TRUE(window.AnswerOpenDialog(InExeDir("rom.hex")));
  EXPECT_EQ(window.Text(kDataLoaded), "Data is loaded successfully. [ rom.hex ]");

  struct Step {
    int button;
    std::vector<std::string> log;
  };
  const Step steps[] = {
      {0, {" Entering ISP mode...", " Ready."}},
      {2, {" All ROM data is being uploaded...", " Verify Ok", " Verify Ok", " Verify Ok", " Ready."}},
      {3,
       {" Program ROM data is being verified...", " Verify Ok", " Ready.",
        " PK26 ROM data is being verified...", " Verify Ok", " Ready.",
        " Character ROM data is being verified...", " Verify Ok", " Ready.", " Ready."}},
      {4, {" Leaving ISP mode...", " Ready."}},
  };
  for (const Step& step : steps) {
    window.Click(kISPSelect0 + step.button);
    EXPECT_EQ(SectionShown(window), "All") << step.button;
    window.Click(kISPSend);
    ExpectLog(LogLinesOf(window), step.log);
    EXPECT_EQ(window.StatusPanel(StatusBar::kPanelStatus), "Ready.") << step.button;
    ExpectElapsedForm(window.Text(kBusyTime));
    if (step.button == 2 || step.button == 3) {
      for (int s = 0; s < 3; ++s) EXPECT_EQ(window.Text(kRomStatus0 + s), "Ok") << step.button << " " << s;
    }
  }
  EXPECT_EQ(window.Lamp(StatusBar::kPanelErrorLed), kLedGrey);
  expectChipHolds(window);

  // A fresh chip for the automatic layout.
  const auto reset = RunBenchProbe(window, {"reset"});
  ASSERT_EQ(reset, std::vector<uint32_t>{1});
  ASSERT_TRUE(ChipMemory(window, kSelaAddress, "program", 0, 0x10) == std::vector<uint8_t>(0x10, 0xFF));
  window.Menu(IDM_VIEW_AUTO_MODE);
  ASSERT_TRUE(window.Enabled(kAutoExec));
  EXPECT_FALSE(window.Enabled(kQuickErase));
  EXPECT_FALSE(window.Visible(kRomStatus0 + 4));
  window.Click(kAutoExec);
  ExpectLog(LogLinesOf(window), {" Executing AutoCycle number 1", " Entering ISP mode...", " Ready.",
                                 " Verify Ok", " Verify Ok", " Verify Ok", " Ready."});
  for (int s = 0; s < 3; ++s) EXPECT_EQ(window.Text(kRomStatus0 + s), "Ok") << s;
  EXPECT_TRUE(window.Visible(kPicOK0));
  ExpectElapsedForm(window.Text(kBusyTime));
  expectChipHolds(window);
  EXPECT_EQ(window.Exit(), 0u);
}

// The Tab key on the device page, for a ROM and a flash type, in every step of the manual
// layout and in the automatic layout: the tab control, the type list and then
//   manual: the step buttons Enter ISP, Erase, Write and Verify, Send, the section list, the
//     step's own fields (Enter ISP its delay; Erase the mode byte, its delay, both sector
//     addresses and Blank check; Write the mode byte, its delay and Browse; Verify the mode
//     byte, its delay, both addresses and "Erased"), and last the Leave ISP button;
//   automatic: Browse, Auto Execute, the three switches, the write delay, the cycles and
//     Blank check.
// Those are the controls with a tab stop; the key passes over the hidden and disabled ones.
TEST(DevicePageTest, TabOrder) {
  const int enter = kISPSelect0, erase = kISPSelect0 + 1, write = kISPSelect0 + 2, verify = kISPSelect0 + 3,
            leave = kISPSelect0 + 4;
  auto manual = [&](const std::vector<int>& stepFields) {
    std::vector<int> order = {kTabControl, kMcmType, enter, erase, write, verify, kISPSend, kModeList};
    order.insert(order.end(), stepFields.begin(), stepFields.end());
    order.push_back(leave);
    return order;
  };
  const std::vector<int> automatic = {kTabControl,     kMcmType,    kOpenFile,  kAutoExec,
                                      kAlwaysEnterISP, kQuickErase, kDelayAuto, kDelayTime0 + 2,
                                      kAutoExecCycles, kBlankCheck};
  OrvikWindow window;
  auto chooseSection = [&](const std::string& text) {
    for (int i = 0; i < window.ListCount(kModeList); ++i)
      if (window.ListText(kModeList, i) == text) window.SelectListIndex(kModeList, i);
    ASSERT_EQ(SectionShown(window), text);
  };
  struct Case {
    const char* what;
    std::function<void()> setUp;
    std::vector<int> order;
    std::vector<int> walk;
  };
  const Case cases[] = {
      // A ROM type without data: no Erase button, only the write delay can be edited, the
      // list only where a section is chosen, Leave ISP last.
      {"ROM, Enter ISP",
       [&] { window.Click(enter); },
       manual({kDelayTime0}),
       {kTabControl, kMcmType, enter, write, verify, kISPSend, leave}},
      {"ROM, Write",
       [&] { window.Click(write); },
       manual({kModeByte, kDelayTime0 + 2, kOpenFile}),
       {kTabControl, kMcmType, enter, write, verify, kISPSend, kDelayTime0 + 2, kOpenFile, leave}},
      {"ROM, Verify",
       [&] { window.Click(verify); },
       manual({kModeByte, kDelayTime0 + 3, kVerifyStartAddr, kVerifyStopAddr, kVerifyErased}),
       {kTabControl, kMcmType, enter, write, verify, kISPSend, kModeList, leave}},
      {"ROM, Leave ISP",
       [&] { window.Click(leave); },
       manual({}),
       {kTabControl, kMcmType, enter, write, verify, kISPSend, leave}},
      {"ROM, automatic",
       [&] { window.Menu(IDM_VIEW_AUTO_MODE); },
       automatic,
       {kTabControl, kMcmType, kOpenFile}},
      // A flash type: the Erase button instead of Leave ISP.
      {"flash, Enter ISP",
       [&] {
         window.Menu(IDM_VIEW_AUTO_MODE);
         window.SelectListIndex(kMcmType, 2);
         window.Sync();
       },
       manual({kDelayTime0}),
       {kTabControl, kMcmType, enter, erase, write, verify, kISPSend, kDelayTime0}},
      {"flash, Erase",
       [&] {
         window.Click(erase);
         chooseSection("All");
       },
       manual({kModeByte, kDelayTime0 + 1, kSectorAddrStart, kSectorAddrEnd, kBlankCheck}),
       {kTabControl, kMcmType, enter, erase, write, verify, kISPSend, kModeList, kDelayTime0 + 1,
        kBlankCheck}},
      {"flash, Erase Manual",
       [&] { chooseSection("Manual"); },
       manual({kModeByte, kDelayTime0 + 1, kSectorAddrStart, kSectorAddrEnd, kBlankCheck}),
       {kTabControl, kMcmType, enter, erase, write, verify, kISPSend, kModeList, kModeByte, kDelayTime0 + 1,
        kSectorAddrStart, kSectorAddrEnd}},
      {"flash, Write without data",
       [&] { window.Click(write); },
       manual({kModeByte, kDelayTime0 + 2, kOpenFile}),
       {kTabControl, kMcmType, enter, erase, write, verify, kISPSend, kDelayTime0 + 2, kOpenFile}},
      {"flash, Verify Manual",
       [&] {
         window.Click(verify);
         chooseSection("Manual");
       },
       manual({kModeByte, kDelayTime0 + 3, kVerifyStartAddr, kVerifyStopAddr, kVerifyErased}),
       {kTabControl, kMcmType, enter, erase, write, verify, kISPSend, kModeList, kModeByte, kDelayTime0 + 3,
        kVerifyStartAddr, kVerifyStopAddr, kVerifyErased}},
      {"flash, Verify All",
       [&] { chooseSection("All"); },
       manual({kModeByte, kDelayTime0 + 3, kVerifyStartAddr, kVerifyStopAddr, kVerifyErased}),
       {kTabControl, kMcmType, enter, erase, write, verify, kISPSend, kModeList, kDelayTime0 + 3}},
      {"flash, Write with data",
       [&] {
         LoadImage(window);
         window.Click(write);
       },
       manual({kModeByte, kDelayTime0 + 2, kOpenFile}),
       {kTabControl, kMcmType, enter, erase, write, verify, kISPSend, kModeList, kDelayTime0 + 2, kOpenFile}},
      // Data loaded, the write delay chosen and the cycles shown: every control takes part.
      {"flash, automatic", [&] { window.Menu(IDM_VIEW_AUTO_MODE); }, automatic, automatic},
      {"flash, automatic after the scaler page",
       [&] {
         window.ClickTab(1);
         window.ClickTab(0);
       },
       automatic, automatic},
  };
  StartWith(window, false, "", "DelayTimeAutoMode=1\r\nAutoExecuteCyclesVisible=-1\r\n", "Model=rom", 17);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.setUp();
    ExpectTabWalk(window, c.order, c.walk);
  }
  EXPECT_EQ(window.Exit(), 0u);
}

// The places that the two layouts give the device page's controls, in twips, and every
// label readable in both.
TEST(DevicePageTest, Layouts) {
  OrvikWindow window;
  StartWith(window, false);
  auto rect = [&](int id) { return PixelRectInParent(window.Control(id)); };

  // Manual: the step frame below "General", the Erase frame's Blank check, the Write frame's
  // Browse button and file label, the status frame with its log and time labels, the unit
  // label beside the delay boxes.
  window.Click(kISPSelect0 + 1);
  RECT general = rect(kGeneralFrame);
  const RECT delay = rect(kDelayTime0 + 2);
  std::vector<TwipsPlace> manual = {
      {kSelectFrame0 + 1, kDevicePage, Twips(general.left), Twips(general.bottom) + 100, 5735, kAny},
      {kBlankCheck, kSelectFrame0 + 1, 240, 1080, kAny, kAny},
      {kStatusFrame0, kDevicePage, Twips(general.left), kAny, 5735, 2175},
      {kISPStatus0, kStatusFrame0, 240, 360, 5175, 1335},
      {kWhichTime, kStatusFrame0, kAny, 360 + 1335 + 105, kAny, kAny},
      {kBusyTime, kStatusFrame0, kAny, 360 + 1335 + 105, kAny, kAny},
      {kMilliSecLabel, kGeneralFrame, Twips(delay.left) + 840, Twips(delay.top) + 90, kAny, kAny},
  };
  ExpectPlaces(window, manual);
  EXPECT_GT(rect(kStatusFrame0).top, rect(kSelectFrame0 + 1).bottom);
  ExpectReadable(window, kDevicePage);
  window.SelectListIndex(kModeList, window.ListCount(kModeList) - 1);  // "Manual": the sector fields
  ExpectReadable(window, kDevicePage);
  window.Click(kISPSelect0 + 2);
  ExpectPlaces(window, {{kOpenFile, kSelectFrame0 + 2, 240, 360, 1215, 375},
                        {kDataLoaded, kSelectFrame0 + 2, 240, 840, kAny, kAny}});
  ExpectReadable(window, kDevicePage);
  window.Click(kISPSelect0 + 3);
  window.SelectListIndex(kModeList, window.ListCount(kModeList) - 1);  // the address fields
  ExpectReadable(window, kDevicePage);

  // Automatic: the command column below the type list, "General" with its headings and the
  // status frame lined up below it, Blank check in the status frame, the file label below.
  window.Menu(IDM_VIEW_AUTO_MODE);
  general = rect(kGeneralFrame);
  const RECT status = rect(kStatusFrame0);
  const int statusHeight = Twips(status.bottom - status.top);
  const int below = Twips(rect(kMcmType).bottom) + 350;
  std::vector<TwipsPlace> automatic = {
      {kOpenFile, kDevicePage, 240, below, kAny, 495},
      {kAutoExec, kDevicePage, 240, Twips(rect(kOpenFile).bottom) + 100, kAny, kAny},
      {kAlwaysEnterISP, kDevicePage, 240, Twips(rect(kAutoExec).bottom) + 50, kAny, kAny},
      {kQuickErase, kDevicePage, 240, Twips(rect(kAlwaysEnterISP).bottom) + 50, kAny, kAny},
      {kDelayAuto, kDevicePage, 240, Twips(rect(kQuickErase).bottom) + 50, kAny, kAny},
      {kDelayTime0 + 2, kDevicePage, 240, Twips(rect(kDelayAuto).bottom) + 50, kAny, kAny},
      {kGeneralFrame, kDevicePage, kAny, kAny, 5735, kAny},
      {kStatusFrame0, kDevicePage, Twips(general.left), Twips(general.bottom) + 100, 5735, kAny},
      {kISPStatus0, kStatusFrame0, 240, 360, 5735 - 400, statusHeight - 1000},
      {kPicOK0, kStatusFrame0, 240, 360, 5735 - 400, statusHeight - 1000},
      {kPicNG0, kStatusFrame0, 240, 360, 5735 - 400, statusHeight - 1000},
      {kBlankCheck, kStatusFrame0, 240, statusHeight - 600, kAny, kAny},
      {kDataLoaded, kDevicePage, Twips(general.left), Twips(status.bottom) + 100, kAny, kAny},
      {kRomFunction0, kGeneralFrame, 240, 360, kAny, kAny},
      {kRomFunction0 + 1, kGeneralFrame, 240, 950, kAny, kAny},
  };
  ExpectPlaces(window, automatic);
  ExpectReadable(window, kDevicePage);
  EXPECT_EQ(window.Exit(), 0u);
}

}  // namespace
}  // namespace orvik::test
