/*
 * Holds the device database and bench configuration shared by the bus tests, and a SetUp that
 * readies the bench before each test.
 */
#include "bus_fixture.h"

const char kBusDevices[] =
    "[Devices]\r\n"
    "RAM=s\"RAM\", s\"I2CParallel\", s\"Standard\",\r\n"
    "NOCHIP=s\"NOCHIP\", s\"I2CParallel\", s\"Standard\",\r\n"
    "[Communication]\r\n"
    "RAM=i80,\r\n"
    "NOCHIP=i99,\r\n"
    "[Busmaster]\r\n"
    "RAM=s\"I2C\",\r\n"
    "[RAM]\r\n"
    "bitrate=100\r\n"
    "interface=2\r\n"
    "interfaceGUID={9C6B80A1-61ED-11d2-A07C-0000F68A2A09}\r\n"
    "printerport=1\r\n";

// One 256-byte chip at address 80 with two subaddress bytes, filled with 0x00.
const char kBenchConfig[] =
    "[Bus]\nMinBitrate=1000\nMaxBitrate=1000000\n"
    "[Chip 80]\nModel=ram\nSubaddressBytes=2\nSize=256\nFill=0x00\n";

void BusTest::SetUp() {
  LibraryTest::SetUp();
  ASSERT_TRUE(bench_.Ok()) << "the stand-in Ostrel32.DLL beside the test";
  ASSERT_TRUE(bench_.LoadConfig(kBenchConfig)) << bench_.LastError();
  // The log is cleared last so that Log() begins empty for each test.
  bench_.ResetLog();
}
