/*
 * Exercises BenchSession, the handle-based front of the simulated bus, starting each test from the
 * default configuration the fixture sets up. Handles are opened per 7-bit address and carry their
 * own settings and last error. Every Write, Read or restart form first checks those settings, then
 * goes to the bus and records an entry in its log. Configuration text can be reloaded at any time;
 * a failed load empties the bus and marks every open handle with a configuration error until a
 * good load clears it. Tracing copies a handle's transfers and notes to a file.
 */
#include "bench_session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace orvik::bench {
namespace {

// Each test gets a new session with the default bench: a flash chip at 41 and nothing at 75.
struct Session : ::testing::Test {
  BenchSession s;
  void SetUp() override { s.ConfigureDefault(); }
};

TEST_F(Session, HandlesStartWithBusDefaults) {
  const uint32_t h = s.Open(41);
  ASSERT_NE(h, 0u);
  const BusHandleSettings* p = s.Handle(h);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->address, 41u);
  EXPECT_EQ(p->bitrate, 100000u);
  EXPECT_EQ(p->interfaceGuid, kSingleMasterGuid);
  EXPECT_EQ(p->printerPort, 1u);
  EXPECT_EQ(s.SettingsError(h), 0u);
  // 128 is beyond the 7-bit range 0..127, so Open refuses it with handle 0.
  EXPECT_EQ(s.Open(128), 0u);
  const uint32_t h2 = s.Open(75);
  EXPECT_NE(h2, h);
  EXPECT_TRUE(s.Close(h));
  // A second Close of the same handle fails, and the handle no longer resolves.
  EXPECT_FALSE(s.Close(h));
  EXPECT_EQ(s.Handle(h), nullptr);
}

TEST_F(Session, DefaultBenchHasTheFlashChipAt41AndNothingAt75) {
  const uint32_t tv = s.Open(41);
  const uint32_t scaler = s.Open(75);
  const uint8_t entry = 0xA5;
  EXPECT_TRUE(s.Write(tv, &entry, 1));
  EXPECT_EQ(s.Handle(tv)->lastError, kNoError);
  // No chip is attached at 75, so the address byte itself is not acknowledged.
  EXPECT_FALSE(s.Write(scaler, &entry, 1));
  EXPECT_EQ(s.Handle(scaler)->lastError, kNackAddress);
}

TEST_F(Session, TransferErrorsAreTheHandlesErrorNumber) {
  const uint32_t h = s.Open(41);
  const uint8_t erase[] = {0x44, 0x00};
  // The flash chip refuses data until it has seen the 0xA5 entry byte, so this fails at the data
  // phase, not the address phase.
  EXPECT_FALSE(s.Write(h, erase, 2));  // before ISP entry
  EXPECT_EQ(s.Handle(h)->lastError, kNackData);
  uint8_t buffer[16];
  EXPECT_FALSE(s.Read(h, buffer, 16));
  EXPECT_EQ(s.Handle(h)->lastError, kNackAddress);
  // A zero length or a null buffer is rejected as kInvalidArgument before any bus activity.
  EXPECT_FALSE(s.Read(h, buffer, 0));
  EXPECT_EQ(s.Handle(h)->lastError, kInvalidArgument);
  EXPECT_FALSE(s.Write(h, nullptr, 3));
  EXPECT_EQ(s.Handle(h)->lastError, kInvalidArgument);
  // An unknown handle fails outright.
  EXPECT_FALSE(s.Write(999, erase, 2));
}

TEST_F(Session, InvalidSettingsRefuseTransfers) {
  const uint32_t h = s.Open(41);
  // A bitrate of 10 makes the settings invalid. The transfer is refused before reaching the bus,
  // which is why the log stays empty.
  s.Handle(h)->bitrate = 10;
  EXPECT_EQ(s.SettingsError(h), kInvalidSettings);
  const uint8_t entry = 0xA5;
  EXPECT_FALSE(s.Write(h, &entry, 1));
  EXPECT_EQ(s.Handle(h)->lastError, kInvalidSettings);
  EXPECT_EQ(s.Bus().Log().Size(), 0u);
  s.Handle(h)->bitrate = 100000;
  s.Handle(h)->interfaceGuid = "SingleMaster";
  EXPECT_EQ(s.SettingsError(h), kInvalidSettings);
  s.Handle(h)->interfaceGuid = "{9c6b80a1-61ed-11d2-a07c-0000f68a2a09}";
  EXPECT_EQ(s.SettingsError(h), 0u);
  EXPECT_EQ(s.SettingsError(12345), kUnknownHandle);
}

TEST_F(Session, TransfersLongerThanTheAdapterAllowsAreRefused) {
  // MaxTransfer caps a single transfer, so a 259-byte page write is refused. DriverMetric(3)
  // reports that cap, and metric 0 follows PortKind.
  ASSERT_TRUE(s.ConfigureText("[Bus]\nMaxTransfer=255\n[Chip 41]\nModel=flash\n"));
  const uint32_t h = s.Open(41);
  std::vector<uint8_t> page(259, 0);
  EXPECT_FALSE(s.Write(h, page.data(), 259));
  EXPECT_EQ(s.Handle(h)->lastError, kTransferTooLong);
  EXPECT_EQ(s.DriverMetric(3), 255u);
  EXPECT_EQ(s.DriverMetric(0), 0u);
  EXPECT_EQ(s.DriverMetric(1), 1000u);
  EXPECT_EQ(s.DriverMetric(7), 0u);
  ASSERT_TRUE(s.ConfigureText("[Bus]\nPortKind=1\n"));
  EXPECT_EQ(s.DriverMetric(0), 1u);
  // PortKind=3 is rejected as configuration text.
  EXPECT_FALSE(s.ConfigureText("[Bus]\nPortKind=3\n"));
}

TEST_F(Session, BitRateOfTheHandleSetsTheWireTime) {
  const uint32_t h = s.Open(41);
  s.Handle(h)->bitrate = 400000;
  const uint8_t entry = 0xA5;
  ASSERT_TRUE(s.Write(h, &entry, 1));
  // 1 + 9 * 2 + 1 = 20 bits of 2.5 us, plus 4.7 us bus free.
  EXPECT_EQ(s.Bus().Log().At(0).durationNs, 50000u + 4700u);
}

TEST_F(Session, FailedConfigurationEmptiesTheBusAndSaysWhy) {
  const uint32_t h = s.Open(41);
  EXPECT_FALSE(s.ConfigureText("[Chip 41]\nModel=toaster\n"));
  EXPECT_NE(s.LastError().find("toaster"), std::string::npos);
  EXPECT_NE(s.LastError().find("line 2"), std::string::npos);
  // Open handles survive a failed load but carry kConfigurationError, and the chip at 41 is gone
  // from the bus.
  EXPECT_EQ(s.Handle(h)->lastError, kConfigurationError);
  EXPECT_EQ(s.SettingsError(h), kConfigurationError);
  const uint8_t entry = 0xA5;
  EXPECT_FALSE(s.Write(h, &entry, 1));
  EXPECT_EQ(s.Bus().Chip(41), nullptr);
  // A successful load clears the error on the same handle without reopening it.
  ASSERT_TRUE(s.ConfigureText("[Chip 41]\nModel=rom\n"));
  EXPECT_EQ(s.SettingsError(h), 0u);
  EXPECT_EQ(s.Bus().Chip(41)->Model(), "rom");
}

TEST_F(Session, SubaddressWidthIsRecordedAndAfterRestartFormsUseARepeatedStart) {
  // A RAM chip at 0x50 with a 2-byte subaddress and 64 KB, replacing the default bench.
  ASSERT_TRUE(s.ConfigureText("[Chip 0x50]\nModel=ram\nSubaddressBytes=2\nSize=0x10000\n"));
  const uint32_t h = s.Open(0x50);
  // The handle's address width is copied into each log entry it produces.
  s.Handle(h)->addressWidth = 2;
  const uint8_t write[] = {0x01, 0x00, 0xDE, 0xAD};
  ASSERT_TRUE(s.Write(h, write, 4));
  uint8_t back[2] = {};
  // Subaddress 0x0100 is written, then a repeated start reads back the two bytes stored by the
  // write above.
  ASSERT_TRUE(s.ReadAfterRestart(h, write, 2, back, 2));
  EXPECT_EQ(back[0], 0xDE);
  EXPECT_EQ(back[1], 0xAD);
  EXPECT_EQ(s.Bus().Log().At(0).addressWidth, 2u);
  // Write after restart: subaddress, repeated start, data (which a register chip takes
  // as a new subaddress).
  const uint8_t data[] = {0x00, 0x10};
  ASSERT_TRUE(s.WriteAfterRestart(h, write, 2, data, 2));
  // The log prints addresses in decimal: 0x50 shows as 80. In the WW entry, the subaddress and
  // data appear together in one w= field.
  EXPECT_EQ(s.Bus().Log().Text(),
            "#1 W 80 w=0100DEAD r= ok\n#2 WR 80 w=0100 r=DEAD ok\n#3 WW 80 w=01000010 r= ok\n");
}

TEST_F(Session, TraceWritesEachTransferOfTheHandleToItsFile) {
  // std::remove clears any file left by an earlier run, so the content check sees only this run.
  const std::string file = ::testing::TempDir() + "bench_trace.txt";
  std::remove(file.c_str());
  const uint32_t h = s.Open(41);
  s.Handle(h)->tracing = true;
  s.Handle(h)->traceFile = file;
  const uint8_t entry = 0xA5;
  s.Write(h, &entry, 1);
  s.TracePrint(h, "hello");
  s.Handle(h)->tracing = false;
  // Tracing is off here, so this second write is absent from the file.
  s.Write(h, &entry, 1);
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Trace lines end in CRLF, and the TracePrint text follows the traced transfer.
  EXPECT_EQ(text.str(), "#1 W 41 w=A5 r= ok\r\nhello\r\n");
  // TracePrint also adds a NOTE entry to the bus log, at index 1 after the write.
  EXPECT_EQ(s.Bus().Log().At(1).Text(), "NOTE hello");
  std::remove(file.c_str());
}

}  // namespace
}  // namespace orvik::bench
