// VexLink on its own, over vexapi32.dll and the bench's Ostrel32.DLL: the three bus
// operations (byte order, empty and oversized transfers, failures), the process priority
// around each library call, the release after a failed initialisation, and a link whose
// library cannot be bound.  The log is caught with a sink of its own at level 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench_control.h"
#include "logger.h"
#include "message_box_answerer.h"
#include "vex_link.h"
#include "program_folder.h"
#include "flash_error_number.h"

namespace orvik::flash {
namespace {

// Log sink that keeps every written line in `lines`, so tests can check exactly what the code
// under test logged; it allows debug lines, and its start and archive hooks do nothing.
class CapturedLog : public LogSink {
 public:
  void Write(const std::string& text) override { lines.push_back(text); }
  bool DebugLoggingAllowed() override { return true; }
  void Start() override {}
  bool ArchiveIfLarge() override { return false; }
  // Matches whole lines only. A line must equal `text` exactly, trailing spaces included, so a
  // substring of a longer line does not count.
  bool Has(const std::string& text) const {
    for (const std::string& l : lines) {
      if (l == text) return true;
    }
    return false;
  }
  std::vector<std::string> lines;
};

// Writes `text` to `path` as raw bytes and replaces any existing file. No line-ending conversion
// takes place, so the CR LF pairs in the caller's string reach the file as given.
void WriteText(const std::string& path, const std::string& text) {
  HANDLE h =
      CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD n = 0;
  WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &n, nullptr);
  CloseHandle(h);
}

// Register RAM at "SELA"'s address 41: one subaddress byte, 256 bytes.
constexpr const char* kBench = "[Chip 41]\nModel=ram\nSubaddressBytes=1\nSize=256\nFill=0x00\n";

class VexLinkTest : public ::testing::Test {
 protected:
  // Builds what each test needs before any VexLink is made: a device database naming SELA at
  // address 41, the driver key that the database's interface id points to, a bench loaded with RAM
  // at 41, and the captured log at level 2.
  void SetUp() override {
    WriteText(
        Database(),
        "[Devices]\r\nSELA=s\"SELA\", s\"I2CParallel\", s\"Standard\",\r\n[Communication]\r\nSELA=i41,\r\n"
        "[SELA]\r\nbitrate=100\r\nprinterport=1\r\ninterface=0\r\n"
        "interfaceGUID={9C6B80A1-61ED-11d2-A07C-0000F68A2A09}\r\n");
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE,
                    "Software\\Dravina\\I2C Drivers\\{9C6B80A1-61ED-11d2-A07C-0000F68A2A09}", 0, nullptr, 0,
                    KEY_WRITE, nullptr, &key, nullptr);
    // The size 13 counts the terminating null: "SingleMaster" has 12 characters, and so does the
    // file name on the next line.
    RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("SingleMaster"), 13);
    RegSetValueExA(key, "FileName", 0, REG_SZ, reinterpret_cast<const BYTE*>("Ostrel32.DLL"), 13);
    RegCloseKey(key);
    ASSERT_TRUE(bench_.Ok());
    ASSERT_TRUE(bench_.LoadConfig(kBench)) << bench_.LastError();
    // The previous sink is kept so TearDown can hand it back.
    previous_ = Logger::SetSink(&log_);
    Logger::SetLevel(2);
  }
  // Undoes SetUp in reverse order: the level drops to 0 before the previous sink returns. Faults
  // armed by a test are cleared so they cannot reach the next test.
  void TearDown() override {
    Logger::SetLevel(0);
    Logger::SetSink(previous_);
    bench_.ClearFaults();
  }
  // Path of the database SetUp writes, in the program folder, so every test and every link use the
  // same file.
  static std::string Database() { return orvik::test::ProgramFolder() + "\\devices.cfg"; }

  orvik::test::MessageBoxAnswerer boxes_;
  orvik::bench::BenchControl bench_;
  CapturedLog log_;
  LogSink* previous_ = nullptr;
};

TEST_F(VexLinkTest, StartsReady) {
  VexLink link(Database(), "vexapi32.dll");
  EXPECT_TRUE(link.Loaded());
  EXPECT_TRUE(link.Initialised());
  EXPECT_NE(link.Device(), 0u);
  EXPECT_TRUE(log_.Has("vexapi32.dll is loaded."));
  EXPECT_TRUE(log_.Has("VEX is loaded succesfully."));
  EXPECT_TRUE(log_.Has("Device settings loaded succesfully"));
  EXPECT_TRUE(boxes_.Seen().empty());
}

TEST_F(VexLinkTest, EmptyWriteTouchesNeitherBusNorLog) {
  VexLink link(Database(), "vexapi32.dll");
  // Both the bench's transfer log and the captured log are emptied after construction, so only
  // what the empty Write does is counted.
  bench_.ResetLog();
  log_.lines.clear();
  EXPECT_EQ(link.Write({}), 0);
  EXPECT_EQ(bench_.LogCount(), 0u);
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(VexLinkTest, WriteSendsTheBytesAsOneTransfer) {
  VexLink link(Database(), "vexapi32.dll");
  bench_.ResetLog();
  // The first byte, 0x10, is the RAM's subaddress and the rest land there: 0xAA at 0x10 and 0xBB
  // at 0x11, all in a single bus transfer.
  EXPECT_EQ(link.Write({0x10, 0xAA, 0xBB}), 0);
  EXPECT_EQ(bench_.ReadMemory(41, "mem", 0x10, 2), (std::vector<uint8_t>{0xAA, 0xBB}));
  EXPECT_EQ(bench_.LogCount(), 1u);
  // Each byte is logged as two hex digits and a space, and one more space comes before "to
  // device".
  EXPECT_TRUE(log_.Has("Writing ByteArray 10 AA BB  to device"));
}

TEST_F(VexLinkTest, ReadGivesTheBytesLastOneFirst) {
  std::vector<uint8_t> memory;
  // Fills RAM from address 0 with the values 0 to 15, so the reversed order of the read is easy to
  // see.
  for (uint8_t b = 0; b < 16; ++b) memory.push_back(b);
  bench_.WriteMemory(41, "mem", 0, memory);
  VexLink link(Database(), "vexapi32.dll");
  ASSERT_EQ(link.Write({0x00}), 0);  // the RAM's pointer to 0
  ByteSeq out;
  ASSERT_EQ(link.Read(out), 0);
  // The read gives 16 bytes with the last one first, so RAM byte 0 ends up at the back of `out`.
  EXPECT_EQ(out, (ByteSeq{15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
  EXPECT_TRUE(log_.Has("Reading data from device..."));
  EXPECT_TRUE(log_.Has("Data read from the device: 0F 0E 0D 0C 0B 0A 09 08 07 06 05 04 03 02 01 00 "));
}

TEST_F(VexLinkTest, WriteReadGivesTheRequestedBytesLastOneFirst) {
  bench_.WriteMemory(41, "mem", 4, {0x44, 0x55, 0x66, 0x77});
  VexLink link(Database(), "vexapi32.dll");
  bench_.ResetLog();
  ByteSeq out;
  ASSERT_EQ(link.WriteRead({0x04}, out, 4), 0);
  EXPECT_EQ(out, (ByteSeq{0x77, 0x66, 0x55, 0x44}));
  // One combined write-then-read transfer. The bench records the written subaddress 04 and the
  // four bytes in RAM order, while `out` holds them reversed.
  EXPECT_EQ(bench_.LogText(), "#1 WR 41 w=04 r=44556677 ok\n");
  EXPECT_TRUE(log_.Has("Reading data from device after restart..."));
}

TEST_F(VexLinkTest, LengthsTheLibraryCannotCarryAreRefusedBeforeTheBus) {
  VexLink link(Database(), "vexapi32.dll");
  bench_.ResetLog();
  ByteSeq out;
  // Each refused call returns the bus error without a transfer, as the empty bench log below
  // shows. The refused cases are zero, negative and too-large read lengths, and a 65536-byte
  // write.
  EXPECT_EQ(link.WriteRead({0x00}, out, 0), FlashErrorNumber::kBusRead);
  EXPECT_EQ(link.WriteRead({0x00}, out, -5), FlashErrorNumber::kBusRead);
  EXPECT_EQ(link.WriteRead({0x00}, out, 32768), FlashErrorNumber::kBusRead);
  EXPECT_EQ(link.Write(ByteSeq(65536, 0x5A)), FlashErrorNumber::kBusWrite);
  EXPECT_EQ(bench_.LogCount(), 0u) << bench_.LogText();
}

TEST_F(VexLinkTest, FailedTransfersGive17And18) {
  VexLink link(Database(), "vexapi32.dll");
  // Keeps the failing transfers below from raising message boxes.
  link.EnableMessageBoxes(false);
  // The first fault makes the write fail, and the link logs that 0 bytes were written. After it is
  // cleared, the second fault, armed for any kind of transfer, fails both Read and WriteRead.
  ASSERT_NE(bench_.ArmFault("Trigger=always;Kind=write;Effect=nack-byte;Byte=1;Count=0"), 0u)
      << bench_.LastError();
  EXPECT_EQ(link.Write({0x00, 0x01, 0x02}), FlashErrorNumber::kBusWrite);
  EXPECT_TRUE(log_.Has("Only 0 bytes are written to the device"));
  bench_.ClearFaults();
  ASSERT_NE(bench_.ArmFault("Trigger=always;Kind=any;Effect=nack-address;Count=0"), 0u) << bench_.LastError();
  ByteSeq out;
  EXPECT_EQ(link.Read(out), FlashErrorNumber::kBusRead);
  EXPECT_EQ(link.WriteRead({0x00}, out, 2), FlashErrorNumber::kBusRead);
  EXPECT_TRUE(log_.Has("Error occured when reading data from the device"));
}

TEST_F(VexLinkTest, PriorityClassIsRestoredAfterEveryCall) {
  VexLink link(Database(), "vexapi32.dll");
  link.EnableMessageBoxes(false);
  ByteSeq out;
  // Each priority class is set before the three calls and must still be in place after each one.
  // So a link that changes the class around a library call has to restore the class it found, not
  // a fixed one.
  for (DWORD priority : {BELOW_NORMAL_PRIORITY_CLASS, ABOVE_NORMAL_PRIORITY_CLASS, NORMAL_PRIORITY_CLASS}) {
    SetPriorityClass(GetCurrentProcess(), priority);
    link.Write({0x00, 0x01});
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), priority);
    link.Read(out);
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), priority);
    link.WriteRead({0x00}, out, 3);
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), priority);
  }
  // Also after a failed transfer.
  bench_.ArmFault("Trigger=always;Kind=any;Effect=nack-address;Count=0");
  // The failing path is checked too: the write returns the bus error and the class is still the
  // one set here.
  SetPriorityClass(GetCurrentProcess(), BELOW_NORMAL_PRIORITY_CLASS);
  EXPECT_EQ(link.Write({0x00}), FlashErrorNumber::kBusWrite);
  EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(BELOW_NORMAL_PRIORITY_CLASS));
  // Leaves the process at normal priority for later tests.
  SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
}

TEST_F(VexLinkTest, FailedInitialisationGivesTheLibraryBack) {
  using FreeFn = int(WINAPI*)();
  {
    // A database in a folder that does not exist: the library cannot open it.
    VexLink link("Z:\\no\\such\\folder\\devices.cfg", "vexapi32.dll");
    EXPECT_TRUE(link.Loaded());
    EXPECT_FALSE(link.Initialised());
    EXPECT_EQ(link.Device(), 0u);
    EXPECT_TRUE(log_.Has("Unable to create the device database: Z:\\no\\such\\folder\\devices.cfg"));
    bool failed = false;
    // rfind with position 0 can only match at the start, so this is a prefix test. The failure
    // line carries a reason after the colon that the test does not pin down.
    for (const std::string& l : log_.lines) failed |= l.rfind("Loading VEX failed: ", 0) == 0;
    EXPECT_TRUE(failed);
  }
  // No instance is left behind: the library is not initialised any more.
  auto freeLibraryInstance = reinterpret_cast<FreeFn>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("vexapi32.dll"), "VexFreeEx")));
  // The function is looked up in the module still loaded in the process and cast through a plain
  // function pointer type to FreeFn. After the link's scope has ended, the test expects it to
  // answer 13.
  ASSERT_NE(freeLibraryInstance, nullptr);
  EXPECT_EQ(freeLibraryInstance(), 13);
}

TEST_F(VexLinkTest, ReleasesTheLibraryAtDestruction) {
  { VexLink link(Database(), "vexapi32.dll"); }
  // The link's scope ends at the closing brace on the line above, and its destructor writes both
  // lines.
  EXPECT_TRUE(log_.Has("Unloading VEX..."));
  EXPECT_TRUE(log_.Has("VEX is unloaded succesfully."));
}

TEST_F(VexLinkTest, UnboundLinkMakesNoCall) {
  VexLink link(Database(), "no_such_library.dll");
  EXPECT_FALSE(link.Loaded());
  // The message names vexapi32.dll even though the link was given another file name.
  EXPECT_TRUE(log_.Has("Unable to load vexapi32.dll"));
  ByteSeq out;
  // With no library bound, transfers return the bus errors and the remaining library calls return
  // kVexNotLoaded.
  EXPECT_EQ(link.Write({0x01}), FlashErrorNumber::kBusWrite);
  EXPECT_EQ(link.Read(out), FlashErrorNumber::kBusRead);
  EXPECT_EQ(link.WriteRead({0x01}, out, 1), FlashErrorNumber::kBusRead);
  std::string name = "SingleMaster";
  EXPECT_EQ(link.GetNextInterface(name), FlashErrorNumber::kVexNotLoaded);
  EXPECT_EQ(link.SetI2CConfiguration("SingleMaster", 1, 100), FlashErrorNumber::kVexNotLoaded);
  EXPECT_EQ(link.EnableMessageBoxes(true), FlashErrorNumber::kVexNotLoaded);
  std::int16_t enabled = 0;
  EXPECT_EQ(link.MessageBoxesEnabled(enabled), FlashErrorNumber::kVexNotLoaded);
}

}  // namespace
}  // namespace orvik::flash
