// The shipped Ardo_Ifc_Vex.dll under Wine with the real vexapi32.dll and the stand-in bus:
// exports, version texts, the init's failures and detection traffic (register-RAM chips
// stand in for the detection device and the scaler's probe register), exit, variant,
// DDC device ID, the HEX reader through the export, the address-line test's ending, and
// the loader functions without loader images.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "hex_records.h"
#include "scaler_fixture.h"

namespace orvik::extflash::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr char kEmptyBus[] = "[Bus]\nMinBitrate=1000\nMaxBitrate=1000000\n";

std::string RamChip(int address, int fill) {
  return "[Chip " + std::to_string(address) +
         "]\nModel=ram\nSubaddressBytes=1\nSize=256\nFill=" + std::to_string(fill) + "\n";
}

class ArdoFrameTest : public ScalerFixture {
 protected:
  void SetUp() override {
    ScalerFixture::SetUp();
    UseBus("");
  }
  void UseBus(const std::string& chips) {
    ASSERT_TRUE(bench_.LoadConfig(kEmptyBus + chips)) << bench_.LastError();
    bench_.ResetLog();
  }
};

std::string VersionText(HMODULE module, const char* key) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(module, path, MAX_PATH);
  DWORD ignored = 0;
  std::vector<char> data(GetFileVersionInfoSizeA(path, &ignored));
  if (data.empty() || !GetFileVersionInfoA(path, 0, static_cast<DWORD>(data.size()), data.data())) return "?";
  char* text = nullptr;
  UINT length = 0;
  const std::string block = std::string("\\StringFileInfo\\040904b0\\") + key;
  if (!VerQueryValueA(data.data(), block.c_str(), reinterpret_cast<void**>(&text), &length)) return "?";
  return text;
}

TEST_F(ArdoFrameTest, VersionTexts) {
  EXPECT_EQ(VersionText(ardo_->Module(), "FileVersion"), "1.07.16");
  EXPECT_EQ(VersionText(ardo_->Module(), "ProductVersion"), "1.07.16");
  EXPECT_EQ(VersionText(ardo_->Module(), "FileDescription"), "Ardo_Ifc_Vex");
  EXPECT_EQ(VersionText(ardo_->Module(), "InternalName"), "Ardo_Ifc_Vex");
  EXPECT_EQ(VersionText(ardo_->Module(), "OriginalFilename"), "Ardo_Ifc_Vex.dll");
  EXPECT_EQ(VersionText(ardo_->Module(), "ProductName"), "Ardo VEX Interface DLL");
  EXPECT_EQ(VersionText(ardo_->Module(), "Comments"),
            "AT49BV002AN, AM29LV010B, MXIC29LV040C, SST39VF010/020, AM29LV200BT, AT49LV002NT, S29AL008D");
}

// The register access library that Ardo_Ifc_Vex.dll loaded, called beside it as another
// user in the process (the front end's engine) calls it.
class LoadedVexapi {
 public:
  bool Ok() const { return initialize_ && free_ && getHandle_; }
  int Initialize(const std::string& path) { return initialize_(0, path.c_str()); }
  int Free() { return free_(); }
  // The error of a device lookup: 0 while an instance of the library is held, 13 without.
  int LookupError() {
    int error = -1;
    getHandle_("QZ_4418", &error);
    return error;
  }

 private:
  template <typename Fn>
  static Fn Bind(const char* name) {
    HMODULE vexapi = GetModuleHandleA("vexapi32.dll");
    return vexapi ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(vexapi, name))) : nullptr;
  }
  using InitializeFn = int(WINAPI*)(int, const char*);
  using FreeFn = int(WINAPI*)();
  using GetDeviceHandleFn = VexDeviceHandle(WINAPI*)(const char*, int*);
  InitializeFn initialize_ = Bind<InitializeFn>("VexInitializeEx");
  FreeFn free_ = Bind<FreeFn>("VexFreeEx");
  GetDeviceHandleFn getHandle_ = Bind<GetDeviceHandleFn>("GetDeviceHandle");
};

TEST_F(ArdoFrameTest, ExitWithoutInitCallsNothing) {
  // Another user holds the one instance of the register access library: an exit that
  // freed it would leave the device lookup without an instance.
  LoadedVexapi vexapi;
  ASSERT_TRUE(vexapi.Ok());
  ASSERT_EQ(vexapi.Initialize(ProgramFolder() + "devices.cfg"), 0);
  EXPECT_EQ(ardo_->Exit(), 0);
  EXPECT_EQ(vexapi.LookupError(), 0);
  EXPECT_THAT(LogLines(), IsEmpty());
  EXPECT_EQ(vexapi.Free(), 0);
  EXPECT_EQ(vexapi.LookupError(), 13);  // that instance was the only one
}

TEST_F(ArdoFrameTest, NothingAnsweringGives102AfterBothDetectionPasses) {
  EXPECT_EQ(Init(0), 102);
  EXPECT_THAT(LogLines(),
              ElementsAre("WR 59 w= r= nack-address", "WR 58 w= r= nack-address", "WR 57 w= r= nack-address",
                          "WR 56 w= r= nack-address", "W 75 w= r= nack-address", "WR 75 w= r= nack-address",
                          "W 74 w= r= nack-address", "WR 74 w= r= nack-address", "W 73 w= r= nack-address",
                          "WR 73 w= r= nack-address", "W 72 w= r= nack-address", "WR 72 w= r= nack-address"));
  EXPECT_EQ(ardo_->GetQuDDCDeviceID(), 0);
  EXPECT_EQ(ardo_->Exit(), 0);
}

TEST_F(ArdoFrameTest, FailingParameterWriteGives101) {
  EXPECT_EQ(Init(0, 5), 101);  // 5 bit/s: the bus library refuses every parameter write
  EXPECT_EQ(Init(0x96, 5), 101);
}

TEST_F(ArdoFrameTest, FirstPassFindsTheDetectionDevice) {
  UseBus(RamChip(0x3A, 0x56));  // 8-bit 0x74 answers 'V'
  EXPECT_EQ(Init(0), 102);      // no scaler at 0x94 to enter ISP mode
  EXPECT_EQ(ardo_->GetQuDDCDeviceID(), 0x94);
  EXPECT_EQ(ardo_->GetDevice(), 'm');
  const std::vector<std::string> lines = LogLines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "WR 59 w= r= nack-address");
  EXPECT_EQ(lines[1], "WR 58 w=00 r=56 ok");
  EXPECT_EQ(lines[2], "W 74 w= r= nack-address");  // entering ISP mode at 0x94
}

TEST_F(ArdoFrameTest, SecondPassFindsTheProbeRegisterAndASecondInitMakesNoTraffic) {
  UseBus(RamChip(0x49, 0x00));  // 8-bit 0x92 keeps what register 0xFF is given
  EXPECT_EQ(Init(0), 104);      // not a flash behind it: identification fails
  EXPECT_EQ(ardo_->GetQuDDCDeviceID(), 0x92);
  EXPECT_EQ(ardo_->GetDevice(), 'x');
  const std::vector<std::string> lines = LogLines();
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[8], "W 73 w=FFBB r= ok");
  EXPECT_EQ(lines[9], "WR 73 w=FF r=BB ok");
  EXPECT_EQ(lines[10], "W 73 w=05515A4953 r= ok");
  EXPECT_EQ(ardo_->Exit(), 0);
  bench_.ResetLog();
  EXPECT_EQ(Init(0), 0);
  EXPECT_THAT(LogLines(), IsEmpty());
  // The run never stores the addresses it selects in devices.cfg.
  EXPECT_NE(ReadProgramFile("devices.cfg").find("QZ_4418=i75"), std::string::npos);
}

TEST_F(ArdoFrameTest, AGivenDdcAddressMakesNoDetectionTraffic) {
  EXPECT_EQ(Init(0x96), 102);
  EXPECT_THAT(LogLines(), ElementsAre("W 75 w= r= nack-address", "W 75 w= r= nack-address"));
  EXPECT_EQ(ardo_->GetQuDDCDeviceID(), 0x96);
}

TEST_F(ArdoFrameTest, ADdcIdSetBeforeTheFirstInitIsNotKnown) {
  ardo_->SetQuDDCDeviceID(0x96);
  EXPECT_EQ(ardo_->GetQuDDCDeviceID(), 0x96);
  EXPECT_EQ(Init(0), 102);
  EXPECT_EQ(LogLines().size(), 12u);  // both detection passes ran
}

TEST_F(ArdoFrameTest, TheIspKeyComesFromDevicesCfg) {
  UseBus(RamChip(0x4B, 0x00));
  WriteDevicesCfg("[ISP]\r\nScalerIspKey=0x01 2 0x03 4\r\n");
  EXPECT_EQ(Init(0x96), 104);
  EXPECT_EQ(LogLines().at(0), "W 75 w=0501020304 r= ok");
}

TEST_F(ArdoFrameTest, AMalformedIspKeyFailsTheInitWith112BeforeAnyTraffic) {
  for (const char* key : {"1 2 3", "0x51 0x5A 0x49 0x153", "Q Z I S"}) {
    WriteDevicesCfg(std::string("[ISP]\r\nScalerIspKey=") + key + "\r\n");
    EXPECT_EQ(Init(0x96), 112) << key;
    EXPECT_EQ(ardo_->Exit(), 0) << key;  // not initialised
  }
  EXPECT_THAT(LogLines(), IsEmpty());
}

TEST_F(ArdoFrameTest, NoDeviceQz4418Gives112AndExitStillReleases) {
  WriteProgramFile("devices.cfg", "[Devices]\r\nOTHER=s\"OTHER\", s\"I2CParallel\", s\"Standard\",\r\n");
  EXPECT_EQ(Init(0x96), 112);
  EXPECT_EQ(ardo_->Exit(), 0);
  EXPECT_EQ(ardo_->Exit(), 0);
}

TEST_F(ArdoFrameTest, AFailedLibraryInitLeavesNoInstanceBehind) {
  DeleteFileA((ProgramFolder() + "devices.cfg").c_str());
  EXPECT_EQ(Init(0x96), 112);
  EXPECT_EQ(Init(0x96), 112);
  WriteDevicesCfg();
  EXPECT_EQ(Init(0x96), 102);
  EXPECT_EQ(ardo_->Exit(), 0);
  // The register access library loaded by the library is not initialised any more.
  LoadedVexapi vexapi;
  ASSERT_TRUE(vexapi.Ok());
  EXPECT_EQ(vexapi.LookupError(), 13);
}

TEST_F(ArdoFrameTest, VariantLetterIsTheArgumentsLowByte) {
  EXPECT_EQ(ardo_->GetDevice(), 'x');
  EXPECT_EQ(ardo_->SetDevice('x'), 103);
  EXPECT_EQ(ardo_->SetDevice(0x4D00 | 'c'), 0);
  EXPECT_EQ(ardo_->GetDevice(), 'c');
  EXPECT_EQ(ardo_->SetDevice('c' + 0x100 * 'm'), 0);
  EXPECT_EQ(ardo_->GetDevice(), 'c');
  EXPECT_EQ(ardo_->SetDevice('M'), 103);
  EXPECT_EQ(ardo_->SetDevice('m'), 0);
  EXPECT_EQ(ardo_->GetDevice(), 'm');
}

void ORVIK_PROGRESS_CALL IgnoreProgress(std::int32_t) {}

TEST_F(ArdoFrameTest, ProgressRegistrationGivesBackThePointer) {
  const ProgressCallback callback = IgnoreProgress;
  EXPECT_EQ(ardo_->SetProgressCallback(callback), callback);
  EXPECT_EQ(ardo_->SetProgressCallback(nullptr), nullptr);
}

TEST_F(ArdoFrameTest, HexFileThroughTheExport) {
  std::int32_t count = -1;
  std::uint32_t highest = 7;
  EXPECT_EQ(ardo_->ReadHexFile((ProgramFolder() + "missing.hex").c_str(), &count, &highest), 113);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(highest, 7u);
  WriteProgramFile("one.hex", HexRecord(0, 0x0100, std::vector<std::uint8_t>(16, 0x42)) + EndRecord());
  highest = 0;
  EXPECT_EQ(ardo_->ReadHexFile((ProgramFolder() + "one.hex").c_str(), &count, &highest), 0);
  EXPECT_EQ(count, 16);
  EXPECT_EQ(highest, 0x10Fu);
  WriteProgramFile("cut.hex", HexRecord(0, 0x0100, std::vector<std::uint8_t>(16, 0x42)));
  highest = 0x50000;
  EXPECT_EQ(ardo_->ReadHexFile((ProgramFolder() + "cut.hex").c_str(), &count, &highest), 114);
  EXPECT_EQ(highest, 0x3FFFFu);
}

TEST_F(ArdoFrameTest, WithoutLoaderImagesTheLoaderFunctionsGive108BeforeAnyTraffic) {
  EXPECT_EQ(Init(0x96), 102);
  EXPECT_EQ(ardo_->SetDevice('c'), 0);
  bench_.ResetLog();
  EXPECT_EQ(ardo_->FlashLoader(), 108);
  EXPECT_EQ(ardo_->VerifyLoader(), 108);
  EXPECT_EQ(ardo_->VerifyEraseLoader(1), 108);
  EXPECT_EQ(ardo_->SetDevice('m'), 0);
  EXPECT_EQ(ardo_->FlashLoader(), 108);
  EXPECT_THAT(LogLines(), IsEmpty());
}

TEST_F(ArdoFrameTest, LoaderFunctionsWithoutAVariantGive103) {
  EXPECT_EQ(Init(0x96), 102);
  EXPECT_EQ(ardo_->FlashLoader(), 103);
  EXPECT_EQ(ardo_->VerifyLoader(), 103);
  EXPECT_EQ(ardo_->VerifyEraseLoader(1), 103);
}

TEST_F(ArdoFrameTest, WithoutTheLibraryInitialisedEraseCannotSelectTheSlave) {
  EXPECT_EQ(ardo_->EraseEeprom(), 101);
  EXPECT_EQ(ardo_->FlashDirect(), 102);
  EXPECT_EQ(ardo_->VerifyDirect(), 102);
  EXPECT_EQ(ardo_->ReadFlashAddressesDirect(), 102);
}

// A window whose handler stops the address-line test, as a caller's button would.
LRESULT CALLBACK StopWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP) {
    reinterpret_cast<ArdoLibrary*>(GetWindowLongPtrA(window, GWLP_USERDATA))->ReadFlashAddressesDirectStop();
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(ArdoFrameTest, AddressLineTestEndsOnStopOrQuit) {
  UseBus(RamChip(0x4B, 0x00));  // takes the ISP writes like a scaler's ISP slave
  Init(0x96);
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = StopWindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "ArdoStopWindow";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowA("ArdoStopWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(ardo_.get()));

  bench_.ResetLog();
  PostMessageA(window, WM_APP, 0, 0);
  EXPECT_EQ(ardo_->ReadFlashAddressesDirect(), 0);
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[0], "W 75 w=05515A4953 r= ok");
  EXPECT_EQ(lines[6], "W 75 w=A202 r= ok");
  EXPECT_EQ(lines[7], "W 75 w=A4000000 r= ok");
  EXPECT_EQ(lines[8], "W 75 w=A3 r= ok");
  EXPECT_EQ(lines[10], "W 75 w=A4FFFFFF r= ok");
  EXPECT_EQ(lines[9], "R 75 w= r=00 ok");
  EXPECT_EQ(lines[13], "W 75 w=AF r= ok");

  PostQuitMessage(3);
  EXPECT_EQ(ardo_->ReadFlashAddressesDirect(), 0);
  MSG message;
  ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));  // left for the caller's loop
  EXPECT_EQ(message.wParam, 3u);
  DestroyWindow(window);
}

}  // namespace
}  // namespace orvik::extflash::test
