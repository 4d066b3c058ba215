// The bus link behind "Flash.Sela": bus configuration of "SELA", the installed interfaces
// by name, the default entries of devices.cfg, the process priority around bus calls and
// the call lock against a progress callback that calls back into the engine.
#include <gtest/gtest.h>

#include "engine_test_support.h"
#include "flash_error_number.h"

#include <algorithm>
#include <cstdint>

using orvik::flash::FlashErrorNumber;

namespace orvik::test {
namespace {

// GUIDs under which the fixture installs three named interfaces, all on Ostrel32.DLL.
constexpr const char* kZidivoGuid = "{5C0E2A10-0001-4D2A-9A11-000000000001}";
constexpr const char* kTraciiGuid = "{5C0E2A10-0001-4D2A-9A11-000000000002}";
constexpr const char* kMendarGuid = "{5C0E2A10-0001-4D2A-9A11-000000000003}";

// Each test starts with four named interfaces installed and the default devices.cfg written;
// TearDown removes the three added ones and writes the defaults again, so no test sees another
// test's configuration.
class BusLink : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallInterface(kZidivoGuid, "Zidivo", "Ostrel32.DLL");
    InstallInterface(kTraciiGuid, "Tracii XL", "Ostrel32.DLL");
    InstallInterface(kMendarGuid, "Mendar", "Ostrel32.DLL");
    InstallInterface(kHardwarelessGuid, "Hardwareless", "Ostrel32.DLL");
    WriteDefaultDatabase();
  }
  void TearDown() override {
    RemoveInterface(kZidivoGuid);
    RemoveInterface(kTraciiGuid);
    RemoveInterface(kMendarGuid);
    // The prefix's installed interfaces include Hardwareless: leave it as it was found.
    InstallInterface(kHardwarelessGuid, "Hardwareless", "Ostrel32.DLL");
    WriteDefaultDatabase();
  }
  // Returns the engine's result number; the HRESULT itself must be S_OK even when the
  // configuration is refused.
  static int Configure(Engine& engine, const wchar_t* name, int port, int kbit) {
    Bstr text(name);
    int result = -1;
    EXPECT_EQ(engine.generic->SetI2CConfiguration(&text, port, kbit, &result), S_OK);
    return result;
  }
};

TEST_F(BusLink, I2CConfigurationTable) {
  Engine engine;
  ASSERT_EQ(engine.created, S_OK);
  // Each name has its own rule: SingleMaster refuses port 0, Zidivo refuses 200 kbit and Mendar
  // refuses port 3.
  EXPECT_EQ(Configure(engine, L"SingleMaster", 0, 100), FlashErrorNumber::kInvalidCombination);
  EXPECT_EQ(Configure(engine, L"Zidivo", 0, 200), FlashErrorNumber::kInvalidCombination);
  EXPECT_EQ(Configure(engine, L"Mendar", 3, 100), FlashErrorNumber::kInvalidCombination);
  EXPECT_EQ(Configure(engine, L"No Such Interface", 10, 100), FlashErrorNumber::kUnsupportedPcPort)
      << "the port is checked before the name";
  // A negative port is refused the same way as port 10.
  EXPECT_EQ(Configure(engine, L"No Such Interface", -1, 100), FlashErrorNumber::kUnsupportedPcPort);
  EXPECT_EQ(Configure(engine, L"No Such Interface", 1, 100), FlashErrorNumber::kUnsupportedInterface);
  // An empty name counts as an unknown interface, not as an error of its own.
  EXPECT_EQ(Configure(engine, L"", 1, 100), FlashErrorNumber::kUnsupportedInterface);

  struct Stored {
    const wchar_t* name;
    int port, kbit;
    int printerPort;
    const char* guid;
  } stored[] = {
      {L"SingleMaster", 2, 100, 2, kSingleMasterGuid},
      {L"Mendar", 6, 100, 3, kMendarGuid},
      {L"Tracii XL", 0, 1200, 0, kTraciiGuid},
      {L"Zidivo", 0, 400, 0, kZidivoGuid},
      // Without a rule of its own any port and bit rate pass.
      {L"Hardwareless", 0, 5000, 0, kHardwarelessGuid},
      {L"Hardwareless", 9, 1, 6, kHardwarelessGuid},
      {L"SingleMaster", 1, 100, 1, kSingleMasterGuid},
  };
  // Each accepted setting is stored in the SELA parameters: the bit rate in bit/s (kbit × 1000),
  // the printer port the port maps to, and the interface's GUID; for example, Mendar on port 6
  // gives printer port 3.
  for (const Stored& s : stored) {
    ASSERT_EQ(Configure(engine, s.name, s.port, s.kbit), 0) << s.port;
    const SelaParameters p = ReadSelaParameters();
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.bitrate, static_cast<unsigned>(s.kbit) * 1000u);
    EXPECT_EQ(p.printerPort, s.printerPort);
    EXPECT_EQ(p.interfaceGuid, s.guid);
  }
  // Settings that the bus library refuses (above the bench's highest bit rate): 19, and
  // the parameters read before are applied again.
  EXPECT_EQ(Configure(engine, L"Hardwareless", 2, 9000), FlashErrorNumber::kSetParametersFailed);
  // After the refusal the parameters hold the last accepted row: SingleMaster on port 1 at 100
  // kbit.
  const SelaParameters p = ReadSelaParameters();
  EXPECT_EQ(p.bitrate, 100000u);
  EXPECT_EQ(p.printerPort, 1);
  EXPECT_EQ(p.interfaceGuid, kSingleMasterGuid);
}

TEST_F(BusLink, EnumeratesInstalledInterfacesByName) {
  Engine engine;
  ASSERT_EQ(engine.created, S_OK);
  std::vector<std::string> names;
  Bstr name(L"");
  int result = 0;
  // At most 20 calls, so a result that never turns non-zero cannot loop forever; the in/out name
  // returned by each call is passed back to fetch the next one.
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(engine.generic->GetNextInterface(&name, &result), S_OK);
    ASSERT_NE(name.Get(), nullptr);
    if (result != 0) break;
    names.push_back(name.Text());
  }
  // Enumeration ends with kNoNextInterface in the result, not with an error HRESULT.
  EXPECT_EQ(result, FlashErrorNumber::kNoNextInterface);
  EXPECT_EQ(name.Text(), "") << "after the last interface the name comes back empty";
  // Each installed interface, SingleMaster included, must appear exactly once, in any order.
  for (const char* expected : {"SingleMaster", "Zidivo", "Tracii XL", "Mendar", "Hardwareless"}) {
    EXPECT_EQ(std::count(names.begin(), names.end(), expected), 1) << expected;
  }
}

// The newest archive of Flash.log ("Flash%.3d.ALF").
std::string NewestArchive() {
  // Picks the longest name, then the greater one among names of equal length, so Flash1000.ALF
  // beats Flash999.ALF; returns the file's text, or an empty string when no archive exists.
  WIN32_FIND_DATAA found{};
  std::string newest;
  HANDLE h = FindFirstFileA(InExeDir("Flash*.ALF").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return newest;
  do {
    const std::string name = found.cFileName;
    if (newest.empty() || name.size() > newest.size() || (name.size() == newest.size() && name > newest))
      newest = name;
  } while (FindNextFileA(h, &found));
  FindClose(h);
  return ReadTextFile(InExeDir(newest.c_str()));
}

TEST_F(BusLink, MissingDefaultsAreWrittenAfterTheDeviceWasOpened) {
  {
    // The log level stays for the next object's construction.
    Engine first;
    int result = -1;
    first.generic->SetLogging(1, &result);
  }
  const std::string path = InExeDir("devices.cfg");
  // A devices.cfg with only an unrelated section: none of SELA's entries exist, and key=1 must
  // survive the later write.
  WriteTextFile(path, "[Other]\r\nkey=1\r\n");
  // Message boxes are cleared so only the ones from the next construction are checked.
  Boxes().Clear();
  {
    Engine engine;
    ASSERT_EQ(engine.created, S_OK);
  }
  // Construction logged the failed open; then the new object archived the log.
  EXPECT_NE(NewestArchive().find("Error loading device settings for SELA: "), std::string::npos);
  // The library could not open "SELA": its entries were written only afterwards.
  bool sawMissingDevice = false;
  for (const std::string& text : Boxes().Texts()) sawMissingDevice |= text.find("SELA") != std::string::npos;
  EXPECT_TRUE(sawMissingDevice);
  const std::string file = ReadTextFile(path);
  // Every default entry must be written, and the unrelated key=1 must be kept.
  for (const char* line :
       {"SELA=s\"SELA\", s\"I2CParallel\", s\"Standard\",", "SELA=i41,", "bitrate=100", "printerport=1",
        "interface=0", "interfaceGUID={9C6B80A1-61ED-11d2-A07C-0000F68A2A09}", "key=1"}) {
    EXPECT_NE(file.find(line), std::string::npos) << line << "\n" << file;
  }
}

TEST_F(BusLink, PresentEntriesAreNeverOverwritten) {
  const std::string path = InExeDir("devices.cfg");
  const std::string database =
      "[Devices]\r\nSELA=s\"SELA\", s\"I2CParallel\", s\"Custom\",\r\n"
      "[Communication]\r\nSELA=i41,\r\n"
      "[SELA]\r\nbitrate=50\r\nprinterport=2\r\ninterface=0\r\n"
      "interfaceGUID={9C6B80A1-61ED-11d2-A07C-0000F68A2A09}\r\n";
  WriteTextFile(path, database);
  {
    Engine engine;
    ASSERT_EQ(engine.created, S_OK);
  }
  // A custom value in each entry stays byte for byte: defaults are written only where an entry is
  // missing.
  EXPECT_EQ(ReadTextFile(path), database);

  // A [SELA] section with other keys only: none of the four keys is added.
  const std::string otherKeys =
      "[Devices]\r\nSELA=s\"SELA\", s\"I2CParallel\", s\"Standard\",\r\n"
      "[Communication]\r\nSELA=i41,\r\n"
      "[SELA]\r\nCurrentBusmaster=SELA\r\n";
  WriteTextFile(path, otherKeys);
  {
    Engine engine;
    ASSERT_EQ(engine.created, S_OK);
  }
  EXPECT_EQ(ReadTextFile(path), otherKeys);
}

TEST_F(BusLink, PriorityClassIsPutBackAfterEachBusCall) {
  Engine engine;
  ASSERT_EQ(engine.created, S_OK);
  // Each priority class in turn, ending on normal so the process is left at its usual class.
  for (DWORD priority : {BELOW_NORMAL_PRIORITY_CLASS, ABOVE_NORMAL_PRIORITY_CLASS, NORMAL_PRIORITY_CLASS}) {
    ASSERT_TRUE(SetPriorityClass(GetCurrentProcess(), priority));
    int result = -1;
    // EnterISP goes over the bus, and the class set before the call must be back when it returns.
    ASSERT_EQ(engine.selaIII->EnterISP(0, &result), S_OK);
    EXPECT_EQ(result, 0) << "the bench chip takes the entry code";
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), priority);
  }
}

// A progress callback that calls back into the engine that is running it.
IGeneric* g_engineInCallback = nullptr;
int g_callbackCalls = 0;
int g_resultInCallback = -1;
// Only the first report re-enters, so later reports do not call the engine again.
void __stdcall CallBackIntoEngine(int percent) {
  ++g_callbackCalls;
  if (g_callbackCalls == 1) g_engineInCallback->SetMcmType(3, &g_resultInCallback);
}

TEST_F(BusLink, ReenteringFromTheProgressCallbackFailsAtOnce) {
  Engine engine;
  ASSERT_EQ(engine.created, S_OK);
  int result = -1;
  engine.generic->SetLogging(1, &result);
  g_engineInCallback = engine.generic;
  g_callbackCalls = 0;
  const auto address = reinterpret_cast<std::uintptr_t>(&CallBackIntoEngine);
  // SetProgressCallback takes the address as a long, so the test stops rather than pass an address
  // above 32 bits that would be cut off.
  ASSERT_LT(address, 0x100000000ull) << "the callback address must fit the interface's 32 bits";
  ASSERT_EQ(engine.generic->SetProgressCallback(static_cast<long>(address), &result), S_OK);
  ASSERT_EQ(engine.selaIII->EnterISP(0, &result), S_OK);
  ASSERT_EQ(result, 0);
  Bstr misr;
  // The erase reports progress, which runs the callback while the engine's call lock is held.
  ASSERT_EQ(engine.selaIII->EraseFlashCharacter(0, VARIANT_FALSE, &misr, &result), S_OK);
  EXPECT_EQ(result, 0) << "the erase itself is not disturbed";
  engine.generic->SetProgressCallback(0, &result);
  EXPECT_GT(g_callbackCalls, 0);
  // The nested SetMcmType fails at once with kInternalError instead of waiting on the lock held by
  // the running erase.
  EXPECT_EQ(g_resultInCallback, FlashErrorNumber::kInternalError);
  bool logged = false;
  // The logged text must start with the name of the nested method.
  for (const std::string& text : LogTexts()) logged |= text.find("SetMcmType was called while") == 0;
  EXPECT_TRUE(logged);
  // The object is usable afterwards.
  engine.generic->SetMcmType(3, &result);
  // The lock was released after the erase, so the same call now gets past it.
  EXPECT_NE(result, FlashErrorNumber::kInternalError);
}

}  // namespace
}  // namespace orvik::test
