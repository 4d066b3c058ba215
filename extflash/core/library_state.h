#pragma once
// The library's module-wide state: one copy per process, living as long as the library
// stays loaded.  Detection results (DDC device ID, variant, addressing type) survive exit.
#include <cstdint>

#include "flash_addressing.h"
#include "hex_image.h"
#include "isp_key.h"
#include "loader_image.h"
#include "progress_callback.h"

namespace orvik::extflash {

constexpr char kVariantUnknown = 'x';
constexpr char kVariantC = 'c';
constexpr char kVariantM = 'm';

struct LibraryState {
  bool initialised = false;
  char variant = kVariantUnknown;
  std::uint8_t addressingType = kDefaultAddressingType;
  std::uint8_t manufacturer = 0;
  std::uint8_t ddcDeviceId = 0;  // the scaler's ISP slave, 8-bit form
  bool ddcKnown = false;
  bool loaderPresent = false;
  HexImage image;
  LoaderImage loader;
  ProgressCallback progress = nullptr;
  IspKey ispKey = kDefaultScalerIspKey;
  bool stopAddressTest = false;

  std::uint8_t IspSlave() const { return static_cast<std::uint8_t>(ddcDeviceId >> 1); }
  void ReportProgress(std::uint32_t address) const {
    if (progress != nullptr) progress(static_cast<std::int32_t>(address));
  }
};

}  // namespace orvik::extflash
