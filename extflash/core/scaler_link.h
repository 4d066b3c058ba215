#pragma once
// The road to the scaler: the device "QZ_4418" of the register access library, whose slave
// address the library changes as it goes.  The Windows library implements it over
// vexapi32.dll; tests implement it over a simulated bus.
#include <cstdint>

namespace orvik::extflash {

class ScalerLink {
 public:
  virtual ~ScalerLink() = default;

  // Raw transfers to the slave address selected last: the number of bytes moved, 0 on failure.
  virtual int Write(const std::uint8_t* data, int length) = 0;
  virtual int Read(std::uint8_t* buffer, int length) = 0;
  virtual int ReadAfterRestart(const std::uint8_t* sub, int subLength, std::uint8_t* buffer, int length) = 0;
  virtual int WriteAfterRestart(const std::uint8_t* sub, int subLength, const std::uint8_t* data,
                                int length) = 0;

  // Addresses the device at a 7-bit slave address (its parameters read, the address put in
  // and written back): 0, or non-zero when that failed.
  virtual int SelectSlave(std::uint8_t address7) = 0;

  virtual void Pause(int milliseconds) = 0;

  // Removes and dispatches the calling thread's waiting window messages; false when the
  // thread was asked to quit.
  virtual bool PumpMessages() = 0;
};

}  // namespace orvik::extflash
