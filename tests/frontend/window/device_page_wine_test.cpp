// The device page's commands through the real Orvik.exe, Flash.dll and the simulated
// flash chip: loading a HEX file through the open dialog, single steps with retries and
// the automatic cycle, read back from the status log, labels and status bar.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <map>
#include <sstream>

#include "control_ids.h"
#include "engine_test_support.h"
#include "fixture/hex_image.h"
#include "orvik_window.h"

namespace orvik::test {
namespace {

using namespace orvik::frontend;

constexpr int kPanelStatus = 3;

class DevicePageEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_EQ(RunProgram("regsvr32 /s \"" + InExeDir("Flash.dll") + "\""), 0u) << "regsvr32 Flash.dll";
    ASSERT_EQ(RunProgram("regsvr32 /s \"" + InExeDir("VexScriptX.dll") + "\""), 0u)
        << "regsvr32 VexScriptX.dll";
    const fixture::HexImage image = fixture::MakeHexImage(3, 1234, 3);
    ASSERT_TRUE(fixture::WriteTextFile(InExeDir("image.hex"), image.hexText));
  }
  void TearDown() override {
    RunProgram("regsvr32 /u /s \"" + InExeDir("VexScriptX.dll") + "\"");
    RunProgram("regsvr32 /u /s \"" + InExeDir("Flash.dll") + "\"");
  }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new DevicePageEnvironment);

std::vector<std::string> LogLinesOf(const OrvikWindow& window) {
  std::vector<std::string> lines;
  std::istringstream in(window.Text(kISPStatus0));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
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

void StartWith(OrvikWindow& window, bool autoMode, const std::string& chipExtra = "") {
  WriteTextFile(InExeDir("bench.cfg"), "[Chip 41]\r\nModel=flash\r\nVariant=N2_256K\r\n" + chipExtra);
  WriteTextFile(InExeDir("Orvik.cfg"),
                std::string("[ORVIKSettings]\r\nMCMType=2\r\nLoglevel=1\r\nAutoMode=") +
                    (autoMode ? "True" : "False") + "\r\nFlashDirHexFile=" + ExeDir() + "\\\r\n");
  ASSERT_TRUE(window.Start(ExeDir()));
}

void LoadImage(OrvikWindow& window) {
  window.PostClick(kOpenFile);
  ASSERT_TRUE(window.AnswerOpenDialog(InExeDir("image.hex")));
  EXPECT_EQ(window.Text(kDataLoaded), "Data is loaded successfully. [ image.hex ]");
}

// Manual layout: Write without data calls nothing; a loaded file, Enter ISP, the erase of
// one section, the verify kind chosen by section state, and a manual verify address that
// does not fit ending in the trap.
TEST(DevicePageTest, ManualSteps) {
  OrvikWindow window;
  StartWith(window, false);
  window.Click(kISPSelect0 + 2);
  EXPECT_EQ(window.StatusPanel(kPanelStatus), "Load .hex file to program flashes.");
  EXPECT_FALSE(window.Enabled(kModeList));
  window.Click(kISPSend);
  EXPECT_EQ(window.StatusPanel(kPanelStatus), "No data loaded.");
  EXPECT_TRUE(LogLinesOf(window).empty());

  LoadImage(window);
  window.Click(kISPSelect0);
  window.Click(kISPSend);
  auto lines = LogLinesOf(window);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], " Entering ISP mode...");
  EXPECT_EQ(lines.back(), " Ready.");
  EXPECT_EQ(window.StatusPanel(kPanelStatus), "Ready.");
  EXPECT_NE(window.Text(kBusyTime).find(" sec."), std::string::npos);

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
  EXPECT_EQ(window.Exit(), 0u);
}

// Automatic layout: one cycle programs and verifies every section.
TEST(DevicePageTest, AutomaticCycle) {
  OrvikWindow window;
  StartWith(window, true);
  EXPECT_FALSE(window.Enabled(kAutoExec));
  LoadImage(window);
  EXPECT_TRUE(window.Enabled(kAutoExec));
  EXPECT_EQ(window.StatusPanel(kPanelStatus), "Press Auto Execute to start Erase / Write / Verify process");
  window.Click(kAutoExec);
  const auto lines = LogLinesOf(window);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], " Executing AutoCycle number 1");
  EXPECT_EQ(lines.back(), " Ready.") << window.Text(kISPStatus0);
  EXPECT_EQ(window.StatusPanel(kPanelStatus), "Ready.");
  for (int label :
       {kRomStatus0 + 0, kRomStatus0 + 1, kRomStatus0 + 2, kRomStatus0 + 4, kRomStatus0 + 5, kRomStatus0 + 6})
    EXPECT_EQ(window.Text(label), "Ok") << label - kRomStatus0 << "\n" << window.Text(kISPStatus0);
  EXPECT_EQ(window.Text(kRomStatus0 + 3), " - ");
  EXPECT_FALSE(window.Visible(kRomStatus0 + 3));
  EXPECT_NE(window.Text(kBusyTime).find(" sec."), std::string::npos);
  EXPECT_TRUE(window.Visible(kPicOK0));
  EXPECT_FALSE(window.Visible(kISPStatus0));
  EXPECT_EQ(window.Exit(), 0u);
}

constexpr int kLampComm = 0, kLampError = 1, kLampRed = 2;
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
  EXPECT_EQ(window.StatusPanel(kPanelStatus), "Entering ISP was not successful.");
  EXPECT_EQ(window.Lamp(kLampComm), kLampRed);
  EXPECT_EQ(window.Lamp(kLampError), kLampRed);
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
  EXPECT_EQ(window.Lamp(kLampComm), kLampRed);
  EXPECT_EQ(window.Lamp(kLampError), kLampRed);
  EXPECT_TRUE(window.Enabled(kAutoExec));
  EXPECT_EQ(window.Exit(), 0u);
}

// Switching between the flash and the ROM family changes the step buttons, the delay unit
// and the offered sections, and moves a step the new family lacks to Enter ISP.
TEST(DevicePageTest, RomFamilySwitch) {
  OrvikWindow window;
  StartWith(window, false);
  window.Click(kISPSelect0 + 1);
  EXPECT_EQ(window.StatusPanel(kPanelStatus), "Select flash ROM to erase. When ready press Send.");
  for (int romIndex : {17, 18}) {
    window.SelectListIndex(kMcmType, romIndex);
    window.Sync();
    EXPECT_FALSE(window.Visible(kISPSelect0 + 1)) << romIndex;
    EXPECT_TRUE(window.Visible(kISPSelect0 + 4)) << romIndex;
    EXPECT_EQ(window.Text(kMilliSecLabel), "usec") << romIndex;
    EXPECT_EQ(window.StatusPanel(kPanelStatus), "Press Send to enter ISP Mode.") << romIndex;
    window.Click(kISPSelect0 + 3);
    for (int i = 0; i < window.ListCount(kModeList); ++i) {
      EXPECT_NE(window.ListText(kModeList, i), "Manual") << romIndex;
      EXPECT_NE(window.ListText(kModeList, i), "Test") << romIndex;
    }
    window.Click(kISPSelect0 + 4);
    EXPECT_EQ(window.StatusPanel(kPanelStatus), "Press Send to leave ISP Mode.") << romIndex;
    window.SelectListIndex(kMcmType, 1);
    window.Sync();
    EXPECT_TRUE(window.Visible(kISPSelect0 + 1)) << romIndex;
    EXPECT_FALSE(window.Visible(kISPSelect0 + 4)) << romIndex;
    EXPECT_EQ(window.Text(kMilliSecLabel), "msec") << romIndex;
    EXPECT_EQ(window.StatusPanel(kPanelStatus), "Press Send to enter ISP Mode.") << romIndex;
    window.Click(kISPSelect0 + 1);
  }
  EXPECT_EQ(window.Exit(), 0u);
}

}  // namespace
}  // namespace orvik::test
