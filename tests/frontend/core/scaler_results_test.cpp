/*
 * Tests of the scaler result helpers: the message text for each result code, the range of codes
 * that count as communication errors, and the percentage shown on the progress bar for a position
 * within the hex file.
 */
#include "scaler_results.h"

#include <gtest/gtest.h>

#include <string>

namespace orvik::frontend {
namespace {

TEST(ScalerResults, TextsOfTheCodes) {
  struct Case {
    int code;
    const char* text;
  };
  // Codes 102 and 103 share one text. Code 120 maps to an empty string, while other unlisted codes
  // give "Unknown error.".
  const Case cases[] = {
      {0, "Finished successfully."},
      {101, "Unable to set the I2C parameters."},
      {102, "Unable to communicate with the Scaler device."},
      {103, "Unable to communicate with the Scaler device."},
      {104, "Unable to communicate with the Flash device."},
      {105, "The selected Flash type is not supported."},
      {106, "Unable to erase the Scaler device."},
      {107, "The Loader channel is not valid."},
      {108, "The Loader channel is not working."},
      {109, "A timeout with I2C/DDC protocol occurred."},
      {110, "Unable to flash the Scaler device."},
      {111, "Unable to verify the Scaler device."},
      {112, "Vex lib returned error."},
      {113, "Hexfile not found."},
      {114, "Unable to use the selected hexfile."},
      {119, "Function not implemented."},
      {120, ""},
      {115, "Unknown error."},
      {1, "Unknown error."},
      {-1, "Unknown error."},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(ScalerErrorText(c.code)), c.text) << c.code;
}

TEST(ScalerResults, CommunicationErrorsAre101To112) {
  // Checks every code from 0 to 199, so both edges of the range, 101 and 112, are covered.
  for (int code = 0; code < 200; ++code)
    EXPECT_EQ(IsScalerCommError(code), code >= 101 && code <= 112) << code;
}

TEST(ScalerResults, ProgressRoundsHalvesToEven) {
  struct Case {
    int32_t position, highest;
    int percent;
  };
  // The percentage is position / highest × 100, rounded half to even and capped at 100; a highest
  // of 0 or below gives -1. For example, 5 / 200 is 2.5 and rounds down to the even 2.
  const Case cases[] = {
      {0x20000, 0x3FFFF, 50},   // 50.0002 -> 50
      {0x40000, 0x3FFFF, 100},  // beyond the highest address
      {0x3FFFF, 0x3FFFF, 100},
      {0, 0x3FFFF, 0},
      {5, 0, -1},  // no file read: the bar stays
      {5, -3, -1},
      {1, 200, 0},     // 0.5 -> 0
      {3, 200, 2},     // 1.5 -> 2
      {5, 200, 2},     // 2.5 -> 2
      {7, 200, 4},     // 3.5 -> 4
      {1, 3, 33},      // 33.33
      {2, 3, 67},      // 66.67
      {244, 599, 41},  // 40.73
      {600, 599, 100},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScalerProgressPercent(c.position, c.highest), c.percent) << c.position << "/" << c.highest;
}

}  // namespace
}  // namespace orvik::frontend
