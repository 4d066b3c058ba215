#pragma once
// The road to the scaler over vexapi32.dll: transfers on the device "QZ_4418" at the slave
// address selected last, slave selection through its bus parameters.
#include "scaler_link.h"
#include "vexapi32.h"

namespace orvik::extflash {

class VexScalerLink : public ScalerLink {
 public:
  explicit VexScalerLink(VexDeviceHandle& device) : device_(device) {}

  int Write(const std::uint8_t* data, int length) override;
  int Read(std::uint8_t* buffer, int length) override;
  int ReadAfterRestart(const std::uint8_t* sub, int subLength, std::uint8_t* buffer, int length) override;
  int WriteAfterRestart(const std::uint8_t* sub, int subLength, const std::uint8_t* data,
                        int length) override;
  // The device handle fetched again; its parameters read (a failed read writes nothing),
  // the address put in and written back: 0, the lookup's error, 19 or 20.
  int SelectSlave(std::uint8_t address7) override;
  void Pause(int milliseconds) override;
  bool PumpMessages() override;

 private:
  VexDeviceHandle& device_;  // the library's module-wide handle
};

}  // namespace orvik::extflash
