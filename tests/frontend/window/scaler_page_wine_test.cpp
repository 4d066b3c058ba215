// The scaler page through the real Orvik.exe, Ardo_Ifc_Vex.dll (with the bench's test
// loaders), vexapi32.dll, the stand-in Ostrel32.DLL and the simulated scaler: whole runs on
// both channels, a flash failure, a reload of a deleted file, Browse cancelled and a missing
// library; the scaler's bus parameters in devices.cfg stay as they were after every run.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "control_ids.h"
#include "engine_test_support.h"
#include "orvik_window.h"
#include "program_bench.h"
#include "resource_ids.h"

namespace orvik::test {
namespace {

using namespace orvik::frontend;

constexpr int kPanelStatus = 3;
constexpr char kScalerBench[] =
    "[Bus]\r\nMinBitrate=1000\r\nMaxBitrate=1000000\r\nClock=wire\r\nLogLimit=1000\r\n"
    "[Chip 41]\r\nModel=flash\r\nVariant=N2_256K\r\n"
    "[Chip 0x4B]\r\nModel=scaler\r\n";

class ScalerPageEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_EQ(RunProgram("regsvr32 /s \"" + InExeDir("Flash.dll") + "\""), 0u) << "regsvr32 Flash.dll";
    ASSERT_EQ(RunProgram("regsvr32 /s \"" + InExeDir("VexScriptX.dll") + "\""), 0u)
        << "regsvr32 VexScriptX.dll";
  }
  void TearDown() override {
    RunProgram("regsvr32 /u /s \"" + InExeDir("VexScriptX.dll") + "\"");
    RunProgram("regsvr32 /u /s \"" + InExeDir("Flash.dll") + "\"");
  }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ScalerPageEnvironment);

std::string HexByte(unsigned value) {
  static const char digits[] = "0123456789ABCDEF";
  return {digits[(value >> 4) & 15], digits[value & 15]};
}

// Intel-HEX text of the bytes from address 0, sixteen to a record.
std::string HexText(const std::vector<uint8_t>& image) {
  std::string text;
  for (size_t at = 0; at < image.size(); at += 16) {
    const size_t n = std::min<size_t>(16, image.size() - at);
    unsigned sum = static_cast<unsigned>(n + (at >> 8) + (at & 0xFF));
    std::string record = ":" + HexByte(static_cast<unsigned>(n)) + HexByte(static_cast<unsigned>(at >> 8)) +
                         HexByte(static_cast<unsigned>(at & 0xFF)) + "00";
    for (size_t i = 0; i < n; ++i) {
      record += HexByte(image[at + i]);
      sum += image[at + i];
    }
    text += record + HexByte((0x100 - (sum & 0xFF)) & 0xFF) + "\r\n";
  }
  return text + ":00000001FF\r\n";
}

std::vector<uint8_t> Pattern(size_t length, unsigned seed) {
  std::vector<uint8_t> image(length);
  for (size_t i = 0; i < length; ++i) image[i] = static_cast<uint8_t>((i * 7 + seed) % 251);
  return image;
}

std::vector<std::string> StatusLog(const OrvikWindow& window) {
  std::vector<std::string> lines;
  std::istringstream in(window.Text(kISPStatus1));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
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
  EXPECT_EQ(window.StatusPanel(kPanelStatus), "Press Auto Execute to start Erase / Write process.");
  EXPECT_NE(window.Text(kArdoElapsedTimeResult).find(" sec."), std::string::npos);
  EXPECT_TRUE(window.Visible(kPicOK1));  // one-key programming ticked
  EXPECT_FALSE(window.Visible(kPicNG1));
  EXPECT_TRUE(window.Enabled(kArdoAutoExec));
  EXPECT_TRUE(window.Enabled(kArdoBrowse));
}

// A whole run on the direct channel, then a smaller file on the loader channel: each time
// the flash holds the file's image and the erase cleared what the larger file had left.
TEST(ScalerPageTest, RunsOnBothChannelsProgramTheImage) {
  const std::vector<uint8_t> large = Pattern(700, 3), small = Pattern(300, 11);
  WriteTextFile(InExeDir("large.hex"), HexText(large));
  WriteTextFile(InExeDir("small.hex"), HexText(small));
  OrvikWindow window;
  StartOnScalerPage(window, kScalerBench, false);
  const std::string devices = ReadTextFile(InExeDir("devices.cfg"));
  ASSERT_NE(devices.find("QZ_4418"), std::string::npos);

  EXPECT_EQ(window.ListText(kScalerType, 0), "TAMO I  (Quenda CM)");
  EXPECT_EQ(window.ListText(kScalerType, 1), "TAMO II (Quenda MM)");
  EXPECT_EQ(window.StatusPanel(kPanelStatus), "Load .hex file to program flashes.");
  EXPECT_EQ(window.Text(kScalerFile), "No data loaded.");
  EXPECT_FALSE(window.Enabled(kArdoAutoExec));
  EXPECT_TRUE(window.Checked(kArdoChannelLoader));

  Browse(window, "large.hex");
  EXPECT_EQ(window.Text(kScalerFile), "Data is loaded successfully. [ large.hex ]");
  EXPECT_EQ(window.StatusPanel(kPanelStatus), "Press Auto Execute to start Erase / Write process.");
  EXPECT_TRUE(window.Enabled(kArdoAutoExec));
  ChooseChannel(window, kArdoChannelDirect);
  window.Click(kArdoAutoExec);
  ExpectSuccessfulRun(window, " Flashing Scaler using the direct channel...");
  std::vector<uint8_t> flash = ScalerFlash(window);
  ASSERT_GE(flash.size(), large.size());
  EXPECT_TRUE(std::equal(large.begin(), large.end(), flash.begin())) << "direct run: flash differs";
  EXPECT_EQ(ReadTextFile(InExeDir("devices.cfg")), devices);

  Browse(window, "small.hex");
  window.SelectListIndex(kScalerType, 1);
  ChooseChannel(window, kArdoChannelLoader);
  window.Click(kArdoAutoExec);
  ExpectSuccessfulRun(window, " Flashing Scaler using the loader channel...");
  flash = ScalerFlash(window);
  ASSERT_GE(flash.size(), large.size());
  EXPECT_TRUE(std::equal(small.begin(), small.end(), flash.begin())) << "loader run: flash differs";
  EXPECT_TRUE(std::all_of(flash.begin() + small.size(), flash.begin() + large.size(),
                          [](uint8_t b) { return b == 0xFF; }));
  EXPECT_EQ(ReadTextFile(InExeDir("devices.cfg")), devices);
  EXPECT_EQ(window.Exit(), 0u);
}

// A missing library, Browse cancelled, a stuck flash bit (110) and a reload of a deleted
// file (113): texts, labels, pictures and the buttons left enabled.
TEST(ScalerPageTest, FailuresAndCancelledBrowse) {
  const std::vector<uint8_t> image = Pattern(64, 5);
  ASSERT_EQ(image[0x10] & 1, 1);
  WriteTextFile(InExeDir("stuck.hex"), HexText(image));
  OrvikWindow window;
  StartOnScalerPage(window, std::string(kScalerBench) + "Stuck=flash:0x10:0x01:0\r\n", false);
  const std::string devices = ReadTextFile(InExeDir("devices.cfg"));

  // The library's file missing at its first call: named in the status log, busy ended.
  ASSERT_TRUE(MoveFileA(InExeDir("Ardo_Ifc_Vex.dll").c_str(), InExeDir("Ardo_Ifc_Vex.moved").c_str()));
  Browse(window, "stuck.hex");
  EXPECT_TRUE(LogHolds(window, "Ardo_Ifc_Vex.dll")) << window.Text(kISPStatus1);
  EXPECT_EQ(window.Text(kScalerFile), "No data loaded.");
  EXPECT_TRUE(window.Enabled(kArdoBrowse));
  EXPECT_TRUE(window.Enabled(kTabControl));
  ASSERT_TRUE(MoveFileA(InExeDir("Ardo_Ifc_Vex.moved").c_str(), InExeDir("Ardo_Ifc_Vex.dll").c_str()));

  // Browse cancelled changes nothing.
  Browse(window, "stuck.hex");
  EXPECT_EQ(window.Text(kScalerFile), "Data is loaded successfully. [ stuck.hex ]");
  window.PostClick(kArdoBrowse);
  HWND dialog = window.Boxes().WaitForDialog(20000);
  ASSERT_NE(dialog, nullptr);
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  for (int i = 0; i < 2000 && IsWindow(dialog); ++i) Sleep(10);
  window.Sync();
  EXPECT_EQ(window.Text(kScalerFile), "Data is loaded successfully. [ stuck.hex ]");
  EXPECT_TRUE(window.Enabled(kArdoAutoExec));
  EXPECT_TRUE(window.Enabled(kTabControl));

  // A stuck bit: the loader reports 110.
  window.Click(kArdoAutoExec);
  EXPECT_EQ(window.Text(kArdoEraseResultText), "Ok");
  EXPECT_EQ(window.Text(kArdoWriteResultText), "Failed");
  EXPECT_TRUE(LogHolds(window, " Flashing was not successful.")) << window.Text(kISPStatus1);
  EXPECT_TRUE(LogHolds(window, " Unable to flash the Scaler device."));
  EXPECT_EQ(window.StatusPanel(kPanelStatus), "Unable to flash the Scaler device.");
  EXPECT_TRUE(window.Visible(kPicNG1));
  EXPECT_FALSE(window.Visible(kPicOK1));
  EXPECT_TRUE(window.Enabled(kArdoAutoExec));
  EXPECT_EQ(ReadTextFile(InExeDir("devices.cfg")), devices);

  // Always reload with the file deleted meanwhile: 113, erase and flash skipped, Auto
  // Execute left disabled, Browse enabled.
  window.Menu(IDM_SETTINGS_RELOAD);
  ASSERT_TRUE(DeleteFileA(InExeDir("stuck.hex").c_str()));
  window.Click(kArdoAutoExec);
  EXPECT_EQ(window.StatusPanel(kPanelStatus), "Load .hex file to program flashes.");
  EXPECT_EQ(window.Text(kScalerFile), "No data loaded.");
  EXPECT_EQ(window.Text(kArdoEraseResultText), " - ");
  EXPECT_EQ(window.Text(kArdoWriteResultText), " - ");
  EXPECT_FALSE(window.Enabled(kArdoAutoExec));
  EXPECT_FALSE(window.Enabled(kArdoChannelDirect));
  EXPECT_TRUE(window.Enabled(kArdoBrowse));
  EXPECT_TRUE(window.Enabled(kTabControl));
  EXPECT_FALSE(window.Visible(kPicNG1));  // no picture while Auto Execute is disabled
  EXPECT_TRUE(window.Visible(kISPStatus1));
  EXPECT_EQ(ReadTextFile(InExeDir("devices.cfg")), devices);
  EXPECT_EQ(window.Exit(), 0u);
}

}  // namespace
}  // namespace orvik::test
