/*
 * Maps the flash library's result codes to display texts through a fixed table, tells which codes
 * fall in the communication-failure range, and turns a flash address into a progress percentage
 * with exact integer rounding.
 */
#include "scaler_results.h"

namespace orvik::frontend {

namespace {

struct ResultText {
  int code;
  const char* text;
};

constexpr ResultText kResultTexts[] = {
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
};

constexpr const char kUnknownError[] = "Unknown error.";
constexpr int kFirstCommError = 101;
constexpr int kLastCommError = 112;

}  // namespace

const char* ScalerErrorText(int code) {
  // Linear search; codes absent from the table, such as 115 to 118, fall to the unknown text.
  for (const ResultText& entry : kResultTexts)
    if (entry.code == code) return entry.text;
  return kUnknownError;
}

bool IsScalerCommError(int code) {
  return code >= kFirstCommError && code <= kLastCommError;
}

int ScalerProgressPercent(int32_t position, int32_t highestAddress) {
  if (highestAddress <= 0) return -1;
  if (position > highestAddress) return 100;
  // position * 100 / highest, exactly, rounded to the nearest with halves to even.
  const int64_t numerator = static_cast<int64_t>(position) * 100;
  int64_t quotient = numerator / highestAddress;
  int64_t remainder = numerator % highestAddress;
  // C++ division truncates toward zero; this turns it into floor so the remainder lies in
  // 0..highest-1. For example, -100/3 gives -34 remainder 2.
  if (remainder < 0) {  // floor for negative positions
    quotient -= 1;
    remainder += highestAddress;
  }
  const int64_t twice = remainder * 2;
  // Halves go to the even quotient: 100/200 stays 0, 300/200 becomes 2, and -100/3 with remainder
  // 2 rounds up to -33.
  if (twice > highestAddress || (twice == highestAddress && quotient % 2 != 0)) quotient += 1;
  return static_cast<int>(quotient);
}

}  // namespace orvik::frontend
