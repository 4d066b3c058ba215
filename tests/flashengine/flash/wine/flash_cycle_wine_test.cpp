// The automatic cycle end to end: "Flash.Sela" registered in the test prefix, its ISelaIII
// through the real vexapi32.dll, the bench's stand-in "Ostrel32.DLL" and the simulated
// flash TV chip at address 41.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "fixture/hex_image.h"
#include "flash_error_number.h"

using orvik::flash::FlashErrorNumber;

namespace orvik::test {
namespace {

// The bench's own exports of the stand-in.
struct Bench {
  using LoadConfigText = UINT(WINAPI*)(const char*);
  using ReadChipMemory = UINT(WINAPI*)(UINT, const char*, UINT, BYTE*, UINT);
  using ArmFault = UINT(WINAPI*)(const char*);
  using ResetLog = UINT(WINAPI*)();
  using GetLogCount = UINT(WINAPI*)();
  using GetLogData = UINT(WINAPI*)(UINT, UINT, BYTE*, UINT);
  // The stand-in's log entry (48 bytes, little-endian).
  struct LogEntry {
    // Eight 4-byte fields plus two 8-byte fields make the 48 bytes that the assertion below
    // enforces.
    UINT size, kind, address, writeLength, readLength, outcome, index, flags;
    unsigned long long startNs, durationNs;
  };
  static_assert(sizeof(LogEntry) == 48, "BenchLogEntry layout");
  using GetLogEntry = UINT(WINAPI*)(UINT, LogEntry*);

  // Each export the bench does not provide leaves a null pointer. Ok reports this, and the fixture
  // asserts Ok before any test uses the pointers.
  Bench() {
    module = LoadLibraryA("Ostrel32.DLL");
    loadConfigText = reinterpret_cast<LoadConfigText>(GetProcAddress(module, "BenchLoadConfigText"));
    readChipMemory = reinterpret_cast<ReadChipMemory>(GetProcAddress(module, "BenchReadChipMemory"));
    armFault = reinterpret_cast<ArmFault>(GetProcAddress(module, "BenchArmFault"));
    resetLog = reinterpret_cast<ResetLog>(GetProcAddress(module, "BenchResetLog"));
    getLogCount = reinterpret_cast<GetLogCount>(GetProcAddress(module, "BenchGetLogCount"));
    getLogData = reinterpret_cast<GetLogData>(GetProcAddress(module, "BenchGetLogData"));
    getLogEntry = reinterpret_cast<GetLogEntry>(GetProcAddress(module, "BenchGetLogEntry"));
  }
  bool Ok() const {
    return loadConfigText && readChipMemory && armFault && resetLog && getLogCount && getLogData &&
           getLogEntry;
  }
  // A fresh flash chip of the variant at address 41.
  bool FreshChip(int variant) {
    // Index 0 is the empty name, and the tests use variants 1 to 3. For example, variant 2 builds
    // "[Chip 41]\nModel=flash\nVariant=N2_128K\n". A nonzero return means the bench accepted the
    // text.
    static const char* kVariantNames[] = {"", "N1", "N2_128K", "N2_256K"};
    std::string cfg = "[Chip 41]\nModel=flash\nVariant=" + std::string(kVariantNames[variant]) + "\n";
    return loadConfigText(cfg.c_str()) != 0;
  }
  std::vector<BYTE> Read(const char* area, UINT offset, UINT length) {
    std::vector<BYTE> out(length);
    // The vector is cut to the byte count the bench reports. A short read therefore gives a
    // shorter vector, which then fails the comparison in ChipHolds.
    out.resize(readChipMemory(41, area, offset, out.data(), length));
    return out;
  }
  std::vector<BYTE> Written(UINT index) {
    // 300 bytes is room enough for the 259-byte page writes. A read logs no written bytes, so it
    // comes back empty.
    std::vector<BYTE> out(300);
    out.resize(getLogData(index, 0, out.data(), static_cast<UINT>(out.size())));
    return out;
  }

  HMODULE module = nullptr;
  LoadConfigText loadConfigText = nullptr;
  ReadChipMemory readChipMemory = nullptr;
  ArmFault armFault = nullptr;
  ResetLog resetLog = nullptr;
  GetLogCount getLogCount = nullptr;
  GetLogData getLogData = nullptr;
  GetLogEntry getLogEntry = nullptr;

  // Every transfer since the last log reset: its written bytes as hex ("R16" for a read of
  // 16 bytes) and its entry.
  std::vector<std::pair<std::string, LogEntry>> Transfers() {
    std::vector<std::pair<std::string, LogEntry>> out;
    for (UINT i = 0; i < getLogCount(); ++i) {
      LogEntry e{};
      // The size is filled in before the entry is requested. Entries the bench refuses and entries
      // of kind 5 are left out, and kind 2 is shown as "R" plus its read length.
      e.size = sizeof e;
      if (!getLogEntry(i, &e) || e.kind == 5) continue;
      std::string text;
      if (e.kind == 2) {
        text = "R" + std::to_string(e.readLength);
      } else {
        char hex[4];
        for (BYTE b : Written(i)) {
          // Each byte becomes two upper-case digits, and four chars leave room for the terminator.
          // For example, bytes 0x44 0x02 give "4402".
          std::snprintf(hex, sizeof hex, "%02X", b);
          text += hex;
        }
      }
      out.emplace_back(text, e);
    }
    return out;
  }
  static double GapMs(const LogEntry& a, const LogEntry& b) {
    // Measures from the end of a to the start of b. For example, a starts at 1,000,000 ns and
    // lasts 500,000 ns, and b starts at 401,500,000 ns: the gap is 400 ms.
    return (static_cast<double>(b.startNs) - static_cast<double>(a.startNs + a.durationNs)) / 1e6;
  }
};

struct CycleOuts {
  // -1 is kept when the engine never writes the result.
  int result = -1;
  std::string erased, erasedMisrs, written, writtenMisrs;
};

CycleOuts RunCycle(Engine& engine, bool quickErase, bool includeTest) {
  Bstr erased, erasedMisrs, written, writtenMisrs;
  CycleOuts o;
  // quickErase and includeTest become the third and fourth flags. The four texts are copied out of
  // their Bstr holders before those go out of scope.
  EXPECT_EQ(engine.selaIII->AutoExecute(0, VARIANT_TRUE, quickErase ? VARIANT_TRUE : VARIANT_FALSE,
                                        includeTest ? VARIANT_TRUE : VARIANT_FALSE, VARIANT_FALSE, &erased,
                                        &erasedMisrs, &written, &writtenMisrs, &o.result),
            S_OK);
  o.erased = erased.Text();
  o.erasedMisrs = erasedMisrs.Text();
  o.written = written.Text();
  o.writtenMisrs = writtenMisrs.Text();
  return o;
}

// Selects the type and a fixture HEX file of its memory variant; gives the image.
fixture::HexImage SelectImage(Engine& engine, int type, int variant, const std::string& name,
                              std::uint32_t seed, int fill) {
  // The image is written into the executable's folder before the type is set. The HEX file is then
  // selected from there.
  fixture::HexImage image = fixture::MakeHexImage(variant, seed, fill);
  const std::string path = InExeDir(name.c_str());
  EXPECT_TRUE(fixture::WriteTextFile(path, image.hexText));
  int result = -1;
  EXPECT_EQ(engine.generic->SetMcmType(type, &result), S_OK);
  // The type's re-parse of the HEX file selected so far: none yet gives 62.
  EXPECT_TRUE(result == 0 || result == 62) << result;
  // Each char is widened on its own, so only plain ASCII paths survive the conversion.
  std::wstring wide(path.begin(), path.end());
  Bstr file(wide.c_str());
  EXPECT_EQ(engine.generic->SelectHexFile(&file, VARIANT_TRUE, &result), S_OK);
  EXPECT_EQ(result, 0) << "SelectHexFile " << path;
  return image;
}

bool ChipHolds(Bench& bench, const fixture::HexImage& image, int sections = 4) {
  for (int s = 0; s < sections; ++s) {
    const auto& sec = image.section[s];
    // Section 2 lives in the "char" area and the others in "large". The offset is 16 bytes per
    // line, so firstLine 256 reads from offset 4096.
    const auto got =
        bench.Read(s == 2 ? "char" : "large", sec.firstLine * 16u, static_cast<UINT>(sec.bytes.size()));
    if (got != sec.bytes) return false;
  }
  return true;
}

// The callback is a plain function with no context argument, so it records into a global. That
// global is cleared before each use.
std::vector<int> g_progressSeen;
void __stdcall RecordProgress(int percent) {
  g_progressSeen.push_back(percent);
}

class FlashCycle : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(bench_.Ok()) << "Ostrel32.DLL bench exports"; }
  Bench bench_;
};

TEST_F(FlashCycle, AutoExecuteProgramsOneTypeOfEachMemoryVariant) {
  const struct {
    int type;
    int variant;
  } cases[] = {{1, 1}, {2, 2}, {3, 3}};
  for (const auto& c : cases) {
    Engine engine;
    ASSERT_EQ(engine.created, S_OK);
    ASSERT_TRUE(bench_.FreshChip(c.variant));
    const auto image = SelectImage(engine, c.type, c.variant, "variant" + std::to_string(c.variant) + ".hex",
                                   100 + c.variant, 70);
    const CycleOuts o = RunCycle(engine, false, true);
    EXPECT_EQ(o.result, 0) << "type " << c.type;
    // With Test included, all four sections must report 0.
    EXPECT_EQ(o.erased, "0@@@0@@@0@@@0");
    EXPECT_EQ(o.written, "0@@@0@@@0@@@0");
    // Four 48-character MISR texts plus three "@@@" separators gives 192 + 9 = 201.
    EXPECT_EQ(o.writtenMisrs.size(), 4 * 48u + 9u);
    EXPECT_TRUE(ChipHolds(bench_, image)) << "type " << c.type;
  }
}

TEST_F(FlashCycle, TheSecondRunTakesItsReferencesFromTheCrcFile) {
  Engine engine;
  ASSERT_EQ(engine.created, S_OK);
  ASSERT_TRUE(bench_.FreshChip(1));
  SelectImage(engine, 1, 1, "crc.hex", 77, 50);
  CycleOuts first = RunCycle(engine, true, true);
  ASSERT_EQ(first.result, 0);
  const std::string crc = InExeDir("crc.crc");
  char value[128] = {};
  // The section and key come from the type's name and CrcSectionKey(0). The 48-character written
  // MISR comes back as 47 characters here.
  GetPrivateProfileStringA("SELAIII_N1B_128", "Program Section", "", value, sizeof value, crc.c_str());
  ASSERT_EQ(std::string(value).size(), 47u)
      << "the CRC file holds the written Program reference";  // trailing blank trimmed
  EXPECT_EQ(first.writtenMisrs.substr(0, 47), std::string(value));

  // A changed reference in the CRC file is what the second run compares with.
  ASSERT_TRUE(WritePrivateProfileStringA("SELAIII_N1B_128", "Program Section",
                                         "00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF ", crc.c_str()));
  // Passing null for all three flushes the cached profile, so the changed reference is on disk
  // before the second run reads it.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, crc.c_str());
  // The chip is made fresh again, so the second run programs the same image into the same state as
  // the first.
  ASSERT_TRUE(bench_.FreshChip(1));
  const CycleOuts second = RunCycle(engine, true, true);
  EXPECT_EQ(second.result, FlashErrorNumber::kMisrsNotEqual);
  EXPECT_EQ(second.erased, "0@@@0@@@0@@@0");
  // Program fails with its own code and the cycle stops there, so PK26 and Character stay at 76.
  EXPECT_EQ(second.written, "12@@@76@@@76@@@0") << "Test is written first and passes";
  // The first 48 characters are Program's MISR text. It matches because the chip and image are the
  // same as in the first run.
  EXPECT_EQ(second.writtenMisrs.substr(0, 48), first.writtenMisrs.substr(0, 48))
      << "the chip's MISR is unchanged";
}

// Single steps through ISelaIII: the exact messages, the waits between them (the bus clock
// follows real time, so the engine's busy waits show as gaps) and the progress reports.
TEST_F(FlashCycle, ManualStepsSendTheirMessagesWithTheirDelays) {
  Engine engine;
  ASSERT_EQ(engine.created, S_OK);
  ASSERT_TRUE(bench_.FreshChip(3));
  int result = -1;
  ASSERT_EQ(engine.generic->SetMcmType(3, &result), S_OK);
  // Entering ISP must come before the manual steps that follow.
  ASSERT_EQ(engine.selaIII->EnterISP(0, &result), S_OK);
  ASSERT_EQ(result, 0);

  // The log is reset so that the transfers counted below are only those of the erase.
  bench_.resetLog();
  g_progressSeen.clear();
  // The function address travels as a long, by way of uintptr_t.
  ASSERT_EQ(engine.generic->SetProgressCallback(
                static_cast<long>(reinterpret_cast<std::uintptr_t>(&RecordProgress)), &result),
            S_OK);
  // Sectors 0 to 3 of the first and last arguments give four messages, each 0x44 followed by the
  // sector index. Progress is reported once before the first sector and once after each sector.
  ASSERT_EQ(engine.selaIII->EraseFlashManual(0, 0x44, 0, 3, &result), S_OK);
  // The callback is cleared, so later steps add nothing to g_progressSeen.
  engine.generic->SetProgressCallback(0, &result);
  auto t = bench_.Transfers();
  ASSERT_EQ(t.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(t[i].first, "440" + std::to_string(i));
  // Consecutive erase messages must be at least 400 ms apart. The bus clock follows real time, so
  // the engine's waits show up directly.
  for (int i = 1; i < 4; ++i) EXPECT_GE(Bench::GapMs(t[i - 1].second, t[i].second), 400.0);
  EXPECT_EQ(g_progressSeen, (std::vector<int>{0, 25, 50, 75, 100}));

  bench_.resetLog();
  Bstr misr;
  ASSERT_EQ(engine.selaIII->VerifyErasedFlashManual(0, 0xD3, 0x0000, 0x07FF, &misr, &result), S_OK);
  EXPECT_EQ(result, 0);
  t = bench_.Transfers();
  ASSERT_EQ(t.size(), 2u);
  // The request is 0xD3 followed by the two 16-bit bounds, high byte first. After at least 10 ms
  // comes a 16-byte read, which becomes 48 characters of text.
  EXPECT_EQ(t[0].first, "D3000007FF");
  EXPECT_EQ(t[1].first, "R16");
  EXPECT_GE(Bench::GapMs(t[0].second, t[1].second), 10.0);
  EXPECT_EQ(misr.Text().size(), 48u);

  bench_.resetLog();
  // A first sector above the last is refused with kSectorRange before any message goes out.
  ASSERT_EQ(engine.selaIII->EraseFlashManual(0, 0x44, 5, 4, &result), S_OK);
  EXPECT_EQ(result, FlashErrorNumber::kSectorRange);
  EXPECT_TRUE(bench_.Transfers().empty());

  bench_.resetLog();
  Bstr results, misrs;
  ASSERT_EQ(engine.selaIII->EraseFlash(0, VARIANT_FALSE, VARIANT_FALSE, &results, &misrs, &result), S_OK);
  EXPECT_EQ(result, 0);
  // With both flags false, the Test section is not erased and stays at 76.
  EXPECT_EQ(results.Text(), "0@@@0@@@0@@@76");
}

// A smaller sweep through the whole road: a not-acknowledge or a corrupted MISR at one
// message of each kind.
TEST_F(FlashCycle, InjectedBusFaultsFailTheCycleWithTheStepsCode) {
  Engine engine;
  ASSERT_EQ(engine.created, S_OK);
  int result = -1;
  // Switched off here so that the failures provoked below do not wait on a dialog.
  ASSERT_EQ(engine.generic->EnableMessageBoxes(VARIANT_FALSE, &result), S_OK);  // the library's error boxes
  ASSERT_TRUE(bench_.FreshChip(1));
  SelectImage(engine, 1, 1, "faults.hex", 5, 10);
  // Clean run, without Test: entry, 4 Program erases, MISR request, read, Packet26 erase, ...
  bench_.resetLog();
  // This clean run only serves to map transfer numbers onto steps, for the faults armed
  // afterwards.
  ASSERT_EQ(RunCycle(engine, false, false).result, 0);
  const UINT count = bench_.getLogCount();
  UINT firstPage = 0, middlePage = 0, lastPage = 0, firstRead = 0, writtenRequest = 0;
  // Transfer numbers are one-based, as the entry case at 1 shows, so 0 means not found. A 259-byte
  // write is a page, the first empty write is the first read, and the first 5-byte write after a
  // page is the written MISR request.
  for (UINT i = 0; i < count; ++i) {
    const auto w = bench_.Written(i);
    if (w.size() == 259) {
      if (!firstPage) firstPage = i + 1;
      lastPage = i + 1;
    }
    if (w.empty() && !firstRead) firstRead = i + 1;
    if (w.size() == 5 && firstPage && !writtenRequest) writtenRequest = i + 1;
  }
  // The middle page is halfway between the first and last pages. For example, pages 20 and 60 give
  // 40.
  middlePage = (firstPage + lastPage) / 2;
  ASSERT_TRUE(firstPage && firstRead && writtenRequest);
  const struct {
    const char* what;
    UINT transfer;
    const char* effect;
    int expected;
  } cases[] = {
      {"entry", 1, "nack-address", FlashErrorNumber::kBusWrite},
      {"first erase", 2, "nack-byte", FlashErrorNumber::kBusWrite},
      {"erased MISR read", firstRead, "nack-address", FlashErrorNumber::kBusRead},
      {"erased MISR read corrupted", firstRead, "flip-bits", FlashErrorNumber::kMisrsNotEqual},
      {"first page", firstPage, "nack-address", FlashErrorNumber::kBusWrite},
      {"middle page", middlePage, "nack-byte", FlashErrorNumber::kBusWrite},
      {"last page", lastPage, "nack-address", FlashErrorNumber::kBusWrite},
      {"written MISR request", writtenRequest, "nack-address", FlashErrorNumber::kBusWrite},
      {"written MISR read corrupted", writtenRequest + 1, "flip-bits", FlashErrorNumber::kMisrsNotEqual},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(bench_.FreshChip(1));
    bench_.resetLog();
    // For example, the second case builds
    // "Trigger=transfer;Transfer=2;Effect=nack-byte;Byte=1;Mask=0x04".
    const std::string rule = "Trigger=transfer;Transfer=" + std::to_string(c.transfer) +
                             ";Effect=" + c.effect + ";Byte=1;Mask=0x04";
    // A zero return means the bench refused the rule.
    ASSERT_NE(bench_.armFault(rule.c_str()), 0u) << rule;
    // The same engine is reused for every case, while the chip and the log are reset each time.
    const CycleOuts o = RunCycle(engine, false, false);
    EXPECT_EQ(o.result, c.expected) << c.what << ": " << o.erased << " / " << o.written;
  }
}

}  // namespace
}  // namespace orvik::test
