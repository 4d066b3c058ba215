// The automatic cycle on the simulated flash chip: a full run per memory variant, the
// Part's failure cases, and a bus-fault sweep over every kind of message of every section.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "device_rig.h"
#include "flash_error_number.h"

using orvik::flash::FlashErrorNumber;

using orvik::bench::FaultEffect;
using orvik::bench::FaultRule;
using orvik::bench::FaultTrigger;
using orvik::bench::LogEntry;
using orvik::bench::TransferKind;
using orvik::fixture::DeviceRig;

namespace {

struct Outs {
  std::string erased, written, erasedMisrs, writtenMisrs;
};

int RunCycle(DeviceRig& rig, Outs& o, bool quickErase, bool includeTest, bool blankCheck,
             bool EnterIsp = true) {
  return rig.Device().AutoExecute(rig.TypeName(), 0, EnterIsp, quickErase, includeTest, blankCheck, o.erased,
                                  o.written, o.erasedMisrs, o.writtenMisrs);
}

FaultRule AtTransfer(std::uint64_t n, FaultEffect effect) {
  FaultRule f;
  f.trigger = FaultTrigger::kTransfer;
  f.transfer = n;
  f.effect = effect;
  f.byte = 0;
  f.mask = 0x01;
  return f;
}

}  // namespace

class FullCycle : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(FullCycle, ProgramsTheImageAndReportsEverySectionGood) {
  const auto [variant, quickErase] = GetParam();
  DeviceRig rig(variant, true, 11 + variant, 60);
  ASSERT_EQ(rig.ParseResult(), 0);
  Outs o;
  EXPECT_EQ(RunCycle(rig, o, quickErase, true, false), 0);
  EXPECT_EQ(o.erased, "0@@@0@@@0@@@0");
  EXPECT_EQ(o.written, "0@@@0@@@0@@@0");
  EXPECT_EQ(o.writtenMisrs.size(), 4 * 48u + 9u);
  std::string why;
  EXPECT_TRUE(rig.ChipHoldsImage(&why)) << why;
  EXPECT_EQ(DeviceRig::Progress().front(), 0);
  EXPECT_EQ(DeviceRig::Progress().back(), 99);  // erase and write announced: 9 + 90
  // The written MISRs are the chip's own signatures of the sections.
  const auto chip = rig.Host().Chip().MisrOf(true, 0, 0x7FF);
  std::string text;
  for (int i = 15; i >= 0; --i) text += DeviceRig::Hex({chip[i]}) + " ";
  EXPECT_NE(o.writtenMisrs.find(text), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Variants, FullCycle,
                         ::testing::Combine(::testing::Values(1, 2, 3), ::testing::Bool()));

TEST(AutoExecute, WithoutTestTheTestSectionIsNotHandled) {
  DeviceRig rig(1);
  Outs o;
  EXPECT_EQ(RunCycle(rig, o, false, false, true), 0);
  EXPECT_EQ(o.erased, "0@@@0@@@0@@@76");
  EXPECT_EQ(o.written, "0@@@0@@@0@@@76");
  EXPECT_EQ(o.writtenMisrs.substr(o.writtenMisrs.size() - 3), "@@@");
}

TEST(AutoExecute, BlankCheckOnAnErasedChipSendsNoEraseMessage) {
  DeviceRig rig(2);
  Outs o;
  ASSERT_EQ(RunCycle(rig, o, false, true, true), 0);
  for (const LogEntry& e : rig.Transfers()) {
    if (e.kind != TransferKind::kWrite || e.written.size() != 2) continue;
    ADD_FAILURE() << "erase message " << DeviceRig::Hex(e.written);
  }
}

TEST(AutoExecute, ARefusedPacket26EraseEndsTheCycleWith17) {
  DeviceRig rig(1);
  // Transfers: entry, Program erases 4400..4403, MISR request, read, then the Packet26 erase.
  std::string error;
  ASSERT_NE(rig.Host().BenchBus().ArmFault(AtTransfer(8, FaultEffect::kNackAddress), error), 0u) << error;
  Outs o;
  EXPECT_EQ(RunCycle(rig, o, false, false, false), FlashErrorNumber::kBusWrite);
  const auto t = rig.Transfers();
  ASSERT_EQ(t.size(), 8u);
  EXPECT_EQ(DeviceRig::Hex(t[5].written), "C000001FFF");
  EXPECT_EQ(t[7].outcome, orvik::bench::Outcome::kNackAddress);
  EXPECT_EQ(o.erased, "0@@@17@@@76@@@76");
  EXPECT_EQ(o.written, "76@@@76@@@76@@@76");
  EXPECT_EQ(o.erasedMisrs.substr(48), "@@@@@@@@@");
  EXPECT_EQ(o.writtenMisrs, "@@@@@@@@@");
}

TEST(AutoExecute, QuickEraseWithStuckPacket26CellsRunsThroughAndEndsWith12) {
  DeviceRig rig(3);
  // A Packet26 bit stuck at 0 where the image has that bit clear: the erased check of
  // Packet26 fails, the written one passes.
  const auto& p26 = rig.Image().section[1];
  std::size_t at = 0;
  while (at < p26.bytes.size() && (p26.bytes[at] & 0x01) != 0) ++at;
  ASSERT_LT(at, p26.bytes.size());
  ASSERT_TRUE(rig.Host().Chip().ArmStuck("large", p26.firstLine * 16u + at, 0x01, false));
  Outs o;
  EXPECT_EQ(RunCycle(rig, o, true, false, false), FlashErrorNumber::kMisrsNotEqual);
  EXPECT_EQ(o.erased, "0@@@12@@@0@@@0");
  EXPECT_EQ(o.written, "0@@@0@@@0@@@76");
  // Program, Packet26 and Character hold the image; Test was erased with the large flash
  // and, not included, not written again.
  std::string why;
  EXPECT_TRUE(rig.ChipHoldsImage(&why, 3)) << why;
  std::vector<std::uint8_t> test(16 * 256);
  rig.Host().Chip().ReadMemory("large", 0x4000 * 16, test.data(), test.size());
  EXPECT_EQ(test, std::vector<std::uint8_t>(16 * 256, 0xFF));
  // One whole-flash erase message of sectors 0..9.
  int whole = 0;
  for (const LogEntry& e : rig.Transfers()) whole += DeviceRig::Hex(e.written) == "450009";
  EXPECT_EQ(whole, 1);
}

// The sweep: a clean run gives the transfers in order; each faulted run breaks one of them.
struct SweepPoint {
  std::uint64_t transfer;  // 1-based
  std::string what;
  bool read;
  bool largeFlashErasedCheck;  // a MISR request or read of Program, Test or Packet26 before any page
};

std::vector<SweepPoint> SweepPoints(const std::vector<LogEntry>& clean) {
  std::vector<SweepPoint> points;
  std::map<std::string, std::vector<std::uint64_t>> pages;  // write mode byte -> transfers
  bool pagesStarted = false;
  for (std::size_t i = 0; i < clean.size(); ++i) {
    const LogEntry& e = clean[i];
    const std::uint64_t n = i + 1;
    const bool largeCheck = [&] {
      const LogEntry& request = e.kind == TransferKind::kRead ? clean[i - 1] : e;
      return !pagesStarted && request.written.size() == 5 && request.written[0] != 0xD3;
    }();
    if (e.kind == TransferKind::kRead) {
      points.push_back({n, "MISR read after " + DeviceRig::Hex(clean[i - 1].written), true, largeCheck});
      continue;
    }
    const std::string hex = DeviceRig::Hex(e.written);
    if (e.written.size() == 259) {
      pagesStarted = true;
      pages[hex.substr(0, 2)].push_back(n);
    } else if (e.written.size() == 1) {
      points.push_back({n, "entry " + hex, false, false});
    } else if (e.written.size() == 5) {
      points.push_back({n, "MISR request " + hex, false, largeCheck});
    } else {
      points.push_back({n, "erase " + hex, false, false});
    }
  }
  for (const auto& [mode, list] : pages) {
    points.push_back({list.front(), "first page " + mode, false, false});
    points.push_back({list[list.size() / 2], "middle page " + mode, false, false});
    points.push_back({list.back(), "last page " + mode, false, false});
  }
  return points;
}

class FaultSweep : public ::testing::TestWithParam<bool> {};

TEST_P(FaultSweep, EveryInjectedFaultFailsTheCycleWithTheStepsCode) {
  const bool quickErase = GetParam();
  std::vector<LogEntry> clean;
  {
    DeviceRig rig(1, true, 5, 25);
    Outs o;
    ASSERT_EQ(RunCycle(rig, o, quickErase, true, false), 0);
    clean = rig.Transfers();
  }
  const auto points = SweepPoints(clean);
  ASSERT_GT(points.size(), 20u);
  int runs = 0;
  for (const SweepPoint& p : points) {
    for (FaultEffect effect : {FaultEffect::kNackAddress, FaultEffect::kFlipBits}) {
      if (effect == FaultEffect::kFlipBits && !p.read) continue;
      DeviceRig rig(1, true, 5, 25);
      std::string error;
      ASSERT_NE(rig.Host().BenchBus().ArmFault(AtTransfer(p.transfer, effect), error), 0u) << error;
      Outs o;
      const int result = RunCycle(rig, o, quickErase, true, false);
      ++runs;
      int expected = 17;
      if (p.read) expected = effect == FaultEffect::kNackAddress ? 18 : 12;
      // After a quick erase a failed erased-state check of Program, Test or Packet26 does
      // not stop the cycle, which then ends with 12; the section keeps its own code.
      if (quickErase && p.largeFlashErasedCheck) {
        EXPECT_NE(o.erased.find(std::to_string(expected)), std::string::npos) << p.what << " " << o.erased;
        EXPECT_EQ(o.written, "0@@@0@@@0@@@0") << p.what;
        expected = 12;
      }
      EXPECT_EQ(result, expected) << p.what << (effect == FaultEffect::kFlipBits ? " corrupted" : " NACK")
                                  << " erased " << o.erased << " written " << o.written;
      EXPECT_NE(result, 0) << p.what;
    }
  }
  EXPECT_GT(runs, 25);
}

INSTANTIATE_TEST_SUITE_P(EraseModes, FaultSweep, ::testing::Bool());
