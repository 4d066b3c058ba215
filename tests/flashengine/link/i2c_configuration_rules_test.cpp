/*
 * Table tests of which port and bitrate pairs each interface name allows, which PC port numbers
 * exist, and how a PC port maps to its stored printer port.
 */
#include "i2c_configuration_rules.h"

#include <gtest/gtest.h>

using orvik::flash::IsAllowedI2CCombination;
using orvik::flash::IsPcPort;
using orvik::flash::PrinterPortOfPcPort;

// Per these rows, SingleMaster allows ports 1 to 3 up to 100 kbit, and Zidivo allows port 0 at 100
// or 400 only. Tracii XL allows port 0 up to 1200, and Mendar allows ports 4 to 9 up to 100.
TEST(I2CConfigurationRules, CombinationTable) {
  struct Case {
    const char* name;
    int port;
    int kbit;
    bool allowed;
  } cases[] = {
      {"SingleMaster", 0, 100, false},
      {"SingleMaster", 1, 100, true},
      {"SingleMaster", 2, 100, true},
      {"SingleMaster", 3, 50, true},
      {"SingleMaster", 4, 100, false},
      {"SingleMaster", 2, 101, false},
      {"Zidivo", 0, 100, true},
      {"Zidivo", 0, 400, true},
      {"Zidivo", 0, 200, false},
      {"Zidivo", 1, 100, false},
      {"Tracii XL", 0, 1200, true},
      {"Tracii XL", 0, 1201, false},
      {"Tracii XL", 2, 100, false},
      {"Mendar", 6, 100, true},
      {"Mendar", 4, 100, true},
      {"Mendar", 9, 100, true},
      {"Mendar", 3, 100, false},
      {"Mendar", 6, 101, false},
      // Names are compared exactly; anything else passes every combination.
      {"singlemaster", 0, 5000, true},
      {"MultiMaster", 0, 5000, true},
      {"Hardwareless", 9, 1, true},
  };
  // Each failure message shows the row's name, port and bitrate.
  for (const Case& c : cases) {
    EXPECT_EQ(IsAllowedI2CCombination(c.name, c.port, c.kbit), c.allowed)
        << c.name << " " << c.port << " " << c.kbit;
  }
}

TEST(I2CConfigurationRules, PortsZeroToNineExist) {
  EXPECT_FALSE(IsPcPort(-1));
  EXPECT_TRUE(IsPcPort(0));
  EXPECT_TRUE(IsPcPort(9));
  EXPECT_FALSE(IsPcPort(10));
}

TEST(I2CConfigurationRules, PortsFourToNineAreStoredAsOneToSix) {
  // Port 0 and ports 1 to 3 keep their numbers, and ports 4 to 9 become 1 to 6.
  const int expected[] = {0, 1, 2, 3, 1, 2, 3, 4, 5, 6};
  for (int port = 0; port <= 9; ++port) EXPECT_EQ(PrinterPortOfPcPort(port), expected[port]) << port;
}
