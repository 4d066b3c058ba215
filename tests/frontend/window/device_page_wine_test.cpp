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

}  // namespace
}  // namespace orvik::test
