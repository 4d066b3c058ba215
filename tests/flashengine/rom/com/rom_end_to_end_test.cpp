// The ROM device family end to end: "Flash.Sela" with a ROM type selected, through the real
// Flash.dll, vexapi32.dll and the bench's stand-in Ostrel32.DLL, to the simulated ROM TV
// chip at address 41.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench_control.h"
#include "com_client.h"
#include "engine_test_support.h"
#include "fixture/rom_hex_image.h"
#include "flash_error_number.h"

using orvik::flash::FlashErrorNumber;

namespace orvik::test {
namespace {

// Each test gets a new fixture. By then the bench has been set up with one ROM chip at address 41,
// which every ReadMemory, ChipInfo and ArmFault call below aims at. The engine's COM objects have
// been created, and error boxes are switched off.
class RomEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench_.Ok());
    // The config text declares chip 41 with model rom. LastError is streamed only when loading
    // fails, so the reason shows in the test output.
    ASSERT_TRUE(bench_.LoadConfig("[Chip 41]\nModel=rom\n")) << bench_.LastError();
    ASSERT_EQ(engine_.created, S_OK);
    int result = -1;
    // Logging is switched on before any step runs. The result written through the pointer is not
    // checked here, only the HRESULT.
    ASSERT_EQ(engine_.generic->SetLogging(1, &result), S_OK);
    // A refused transfer would otherwise raise the library's error box.
    ASSERT_EQ(engine_.generic->EnableMessageBoxes(VARIANT_FALSE, &result), S_OK);
  }
  // gtest calls TearDown even after a failed assertion, so the bench is reset after every test
  // however it ended.
  void TearDown() override { bench_.Reset(); }

  // Selects type 19 and a HEX file of the image.
  void Select(const romtest::RomImage& image, std::uint8_t upperHighNibble = 0) {
    // The path is kept in hex_ so that CreateDumpFileWritesBesideTheHexFile can hand the same name
    // to CreateDumpFile and then look for it in the dump's [HEX_FILE] block.
    hex_ = InExeDir("zenth.hex");
    // upperHighNibble is only passed through. AutoExecuteProgramsTheChipAndLeavesIsp passes 0x70,
    // and every other caller keeps the default 0.
    WriteTextFile(hex_, romtest::RomHexText(image, 0xFFFFFFFF, 16, upperHighNibble));
    int result = -1;
    // Type 19 is selected before the HEX file is named. Once the file has parsed,
    // GetMcmDeviceInterface must report family 2 for it.
    ASSERT_EQ(engine_.generic->SetMcmType(19, &result), S_OK);
    // Each char is widened to one wchar_t, which keeps the path intact only when it is plain
    // ASCII.
    std::wstring wide(hex_.begin(), hex_.end());
    Bstr name(wide.c_str());
    ASSERT_EQ(engine_.generic->SelectHexFile(&name, VARIANT_FALSE, &result), S_OK);
    // A result of 0 means the file was read and parsed. A parse error stops the test here rather
    // than in a later step.
    ASSERT_EQ(result, 0);
    int family = -1;
    ASSERT_EQ(engine_.generic->GetMcmDeviceInterface(&family, &result), S_OK);
    ASSERT_EQ(family, 2);
    // The bus log is cleared last, so Written and LogCount in the tests see only the transfers
    // made after selection. FlashInterfaceAndEraseAreRefused and
    // CreateDumpFileWritesBesideTheHexFile rely on this when they expect a count of 0.
    bench_.ResetLog();
  }

  // Reads back all three areas of chip 41 at their full sizes: 0x10000 program bytes, 0x1000
  // packet26 bytes and 0x2400 character words. Unwritten parts therefore have to match the image's
  // padding too.
  void ExpectChipHolds(const romtest::RomImage& image) {
    EXPECT_EQ(bench_.ReadMemory(41, "program", 0, 0x10000), image.program);
    EXPECT_EQ(bench_.ReadMemory(41, "packet26", 0, 0x1000), image.packet26);
    std::vector<std::uint8_t> words;
    // Each 16-bit character word becomes two bytes, low byte first, to match the chip's byte view.
    // For example, 0x0A34 becomes 0x34 then 0x0A.
    for (std::uint16_t w : image.character) {
      words.push_back(static_cast<std::uint8_t>(w & 0xFF));
      words.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    EXPECT_EQ(bench_.ReadMemory(41, "character", 0, 2 * 0x2400), words);
  }

  // The bytes written by the n-th bus transfer of a kind (1 write, 3 write-read).
  std::vector<std::uint8_t> Written(std::uint32_t kind, std::uint32_t n) {
    const std::uint32_t count = bench_.LogCount();
    for (std::uint32_t i = 0; i < count; ++i) {
      bench::BenchLogEntry e{};
      if (bench_.LogEntryAt(i, e) && e.kind == kind && n-- == 0) return bench_.LogBytes(i, false);
    }
    return {};
  }

  // The bench drives the simulated chip and records every bus transfer.
  bench::BenchControl bench_;
  // engine_ holds the created HRESULT and the generic, selaZenth and selaIII interfaces used
  // below.
  Engine engine_;
  // The path of the HEX file most recently written by Select.
  std::string hex_;
};

// A full AutoExecute run on a seeded image. Afterwards the chip must hold the image, be out of ISP
// and have rejected nothing.
TEST_F(RomEndToEnd, AutoExecuteProgramsTheChipAndLeavesIsp) {
  const romtest::RomImage image = romtest::MakeRomImage(2024);
  Select(image, 0x70);
  Bstr written;
  int result = -1;
  ASSERT_EQ(engine_.selaZenth->AutoExecute(0, &written, &result), S_OK);
  EXPECT_EQ(result, 0);
  // Three zero results joined by "@@@". The same string must also appear in the log as the
  // combined write results.
  EXPECT_EQ(written.Text(), "0@@@0@@@0");
  ExpectChipHolds(image);
  // isp=0 shows the chip left ISP at the end. pulse=103 is the decimal form of the 0x67 sent in
  // the second write below.
  const std::string info = bench_.ChipInfo(41);
  EXPECT_NE(info.find("isp=0"), std::string::npos) << info;
  EXPECT_NE(info.find("rejected=0"), std::string::npos) << info;
  EXPECT_NE(info.find("pulse=103"), std::string::npos) << info;
  EXPECT_TRUE(LogHas("Combined write results: 0@@@0@@@0"));

  // The message layout on the wire: entry code, status, pulse width, then the stride-16
  // Program messages.
  EXPECT_EQ(Written(1, 0), std::vector<std::uint8_t>{0xC3});
  // 0x81 followed by the pulse width 0x67, which is 103.
  EXPECT_EQ(Written(1, 1), (std::vector<std::uint8_t>{0x81, 0x67}));
  // The first Program message is mode 0x88 and address 0x0000, then the cells 0, 16, 32, and so on
  // up to 112, taken from the image.
  std::vector<std::uint8_t> first = {0x88, 0x00, 0x00};
  for (int k = 0; k < 8; ++k) first.push_back(image.program[16 * k]);
  EXPECT_EQ(Written(1, 2), first);
  // The seventeenth Program message. Messages 0 to 15 cover cells 0 to 127, so its low address
  // byte is 0x80, which is 128.
  EXPECT_EQ(Written(1, 2 + 16)[2], 0x80);

  // After the run, the elapsed time must be defined and not negative.
  long ms = -1;
  ASSERT_EQ(engine_.generic->GetElapsedTime(&ms), S_OK);
  EXPECT_GE(ms, 0);
}

// Drives one single step by its type-library name through ISelaZenth's IDispatch methods, not
// through its vtable.
TEST_F(RomEndToEnd, RunsThroughIDispatchToo) {
  const romtest::RomImage image = romtest::MakeRomImage(7, 64);
  Select(image);
  IDispatch* dispatch = nullptr;
  // The query only proves that an IDispatch exists. Names are resolved through ISelaZenth's own
  // type information below.
  ASSERT_EQ(engine_.selaZenth->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
  ASSERT_NE(dispatch, nullptr);
  // IDispatch is IGeneric's: select the flash-family step through ISelaZenth's table
  // with its type information instead.
  ITypeInfo* info = nullptr;
  ASSERT_EQ(engine_.selaZenth->GetTypeInfo(0, 0, &info), S_OK);
  MEMBERID id = 0;
  LPOLESTR names[] = {const_cast<LPOLESTR>(L"WriteROMPacket26")};
  // Maps the name to its member id through the type info. ISelaZenth's table gives
  // WriteROMPacket26 id 10.
  ASSERT_EQ(info->GetIDsOfNames(names, 1, &id), S_OK);
  EXPECT_EQ(id, 10);
  int result = -1;
  // ISP is entered first, as in every single-step test here, before a section is written.
  ASSERT_EQ(engine_.selaZenth->EnterISP(&result), S_OK);
  ASSERT_EQ(result, 0);
  VARIANT arg = IntArg(0);
  VARIANT out;
  VariantInit(&out);
  // One positional argument and no named ones. DISPPARAMS holds the argument array, the named-id
  // array, the argument count and the named count, in that order.
  DISPPARAMS params{&arg, nullptr, 1, 0};
  // The step's result comes back in out. An lVal of 0 means the packet was written.
  ASSERT_EQ(engine_.selaZenth->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &out, nullptr, nullptr),
            S_OK);
  EXPECT_EQ(out.lVal, 0);
  // With the image built by MakeRomImage(7, 64), the first 64 packet26 bytes must have reached the
  // chip.
  EXPECT_EQ(bench_.ReadMemory(41, "packet26", 0, 64),
            std::vector<std::uint8_t>(image.packet26.begin(), image.packet26.begin() + 64));
  // Releases the two references this test obtained, from GetTypeInfo and from QueryInterface.
  info->Release();
  dispatch->Release();
}

// Each armed fault flips bits in byte 0 of the next write-read answer, once. A normal entry status
// of 0x80 with 0x40 flipped reads 0xC0, which fails. A retry with no fault gets 0x80 and passes.
// The status after leaving is normally 0x00, so flipping 0x20 makes it 0x20, which fails.
TEST_F(RomEndToEnd, StatusAnswersGive81And83) {
  Select(romtest::MakeRomImage(1, 0));
  int result = -1;
  // ArmFault returns 0 when the bench refuses the description, so a nonzero value is required
  // before relying on the fault.
  ASSERT_NE(bench_.ArmFault("Kind=writeread; Effect=flip-bits; Byte=0; Mask=0x40; Count=1"), 0u);
  ASSERT_EQ(engine_.selaZenth->EnterISP(&result), S_OK);
  EXPECT_EQ(result, FlashErrorNumber::kEnterIspFailed);  // status 0xC0
  ASSERT_EQ(engine_.selaZenth->EnterISP(&result), S_OK);
  EXPECT_EQ(result, 0);  // status 0x80
  ASSERT_NE(bench_.ArmFault("Kind=writeread; Effect=flip-bits; Byte=0; Mask=0x20; Count=1"), 0u);
  ASSERT_EQ(engine_.selaZenth->LeaveISP(&result), S_OK);
  EXPECT_EQ(result, FlashErrorNumber::kLeaveIspFailed);  // status 0x20 after leaving
  Bstr message;
  // Error number 81 is looked up by value, and its text must be the one for a failed ISP entry.
  ASSERT_EQ(engine_.generic->GetErrorMessage(81, &message), S_OK);
  EXPECT_EQ(message.Text(), "Errors occurred when entering ISP.");
}

// After the pulse width 0x67 is written it is read back. Flipping bit 0x01 of that answer gives
// 0x66, and the mismatch is reported as a pulse-width error.
TEST_F(RomEndToEnd, PulseEchoMismatchGives82) {
  Select(romtest::MakeRomImage(1, 16));
  int result = -1;
  ASSERT_EQ(engine_.selaZenth->EnterISP(&result), S_OK);
  ASSERT_EQ(result, 0);
  ASSERT_NE(bench_.ArmFault("Kind=writeread; Effect=flip-bits; Byte=0; Mask=0x01; Count=1"), 0u);
  ASSERT_EQ(engine_.selaZenth->WriteROMProgram(0, &result), S_OK);
  EXPECT_EQ(result, FlashErrorNumber::kPulseWidth);
}

// Cell 9 of packet26 is set to 0x0F while its bit 0x08 is stuck at 0. The chip keeps 0x0F & ~0x08
// = 0x07, so verification after the write fails, and reading the chip confirms 0x07.
TEST_F(RomEndToEnd, AStuckCellGives56) {
  romtest::RomImage image = romtest::MakeRomImage(3, 64);
  image.packet26[9] = 0x0F;
  Select(image);
  ASSERT_NE(bench_.ArmFault("Effect=stuck; Address=41; Area=packet26; Offset=9; Mask=0x08; Value=0"), 0u);
  int result = -1;
  ASSERT_EQ(engine_.selaZenth->EnterISP(&result), S_OK);
  ASSERT_EQ(result, 0);
  ASSERT_EQ(engine_.selaZenth->WriteROMPacket26(0, &result), S_OK);
  EXPECT_EQ(result, FlashErrorNumber::kVerifyNotPossible);
  EXPECT_EQ(bench_.ReadMemory(41, "packet26", 9, 1), std::vector<std::uint8_t>{0x07});
}

// An address refusal on a plain write surfaces as a bus write error from a write step. The same
// refusal on a write-read surfaces as a bus read error from a verify step.
TEST_F(RomEndToEnd, RefusedTransfersGive17And18) {
  Select(romtest::MakeRomImage(4, 0));
  int result = -1;
  ASSERT_EQ(engine_.selaZenth->EnterISP(&result), S_OK);
  ASSERT_NE(bench_.ArmFault("Kind=write; Skip=10; Effect=nack-address; Count=1"), 0u);
  ASSERT_EQ(engine_.selaZenth->WriteROMCharacter(0, &result), S_OK);
  EXPECT_EQ(result, FlashErrorNumber::kBusWrite);
  ASSERT_NE(bench_.ArmFault("Kind=writeread; Skip=30; Effect=nack-address; Count=1"), 0u);
  ASSERT_EQ(engine_.selaZenth->VerifyWrittenROMPacket26(&result), S_OK);
  EXPECT_EQ(result, FlashErrorNumber::kBusRead);
}

// With a ROM type selected, the flash erase through selaIII is refused and no bus transfer
// happens. DelayDefaultGet answers 101 and -6 for the pair (18, 3) but refuses (18, 0).
TEST_F(RomEndToEnd, FlashInterfaceAndEraseAreRefused) {
  Select(romtest::MakeRomImage(5, 0));
  int result = -1;
  Bstr misr;
  ASSERT_EQ(engine_.selaIII->EraseFlashProgram(0, VARIANT_FALSE, &misr, &result), S_OK);
  EXPECT_EQ(result, FlashErrorNumber::kInterfaceRefused);
  short delay = 0, power = 0;
  ASSERT_EQ(engine_.generic->DelayDefaultGet(18, 3, &delay, &power, &result), S_OK);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(delay, 101);
  EXPECT_EQ(power, -6);
  ASSERT_EQ(engine_.generic->DelayDefaultGet(18, 0, &delay, &power, &result), S_OK);
  EXPECT_EQ(result, FlashErrorNumber::kNotSupportedByDevice);
  // Select cleared the log, so a count of 0 proves that neither the erase nor the delay queries
  // reached the bus.
  EXPECT_EQ(bench_.LogCount(), 0u);
}

// The dump is named after the type and the HEX file's stem, and it sits in the HEX file's folder.
// Writing it makes no bus transfer.
TEST_F(RomEndToEnd, CreateDumpFileWritesBesideTheHexFile) {
  const romtest::RomImage image = romtest::MakeRomImage(6, 8);
  Select(image);
  int result = -1;
  std::wstring wide(hex_.begin(), hex_.end());
  Bstr name(wide.c_str());
  ASSERT_EQ(engine_.generic->CreateDumpFile(18, &name, &result), S_OK);
  EXPECT_EQ(result, 0);
  // This is the dump name that CreateDumpFile(18, ...) is expected to produce for "zenth.hex",
  // built as "<type name>_" + stem + ".dmp".
  const std::string dump = ReadTextFile(InExeDir("SELA_ZENTH_AV_STEREO_TC_TXT_CC_64K_zenth.dmp"));
  EXPECT_NE(dump.find("[HEX_FILE]\r\n" + hex_ + "\r\n"), std::string::npos);
  // The ROM dump ends with a leave-ISP block whose first line is the slave address followed by 00.
  EXPECT_NE(dump.find("[DATA_SECTION_LEAVE_ISP]\r\n<SLAVE_ADDRESS> 00 \r\n"), std::string::npos);
  EXPECT_EQ(bench_.LogCount(), 0u) << "a dump touches no bus";
}

}  // namespace
}  // namespace orvik::test
