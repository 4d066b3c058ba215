#pragma once
// What runs in the scaler's 8051 core after the ISP slave uploads and starts a loader, as
// the scaler sees it: started, held, given time, and its I2C slave at 0x37.  Two levels
// implement it: the behavioural loader (level 1) and the 8051 core running the uploaded
// code (level 2).

#include <cstdint>
#include <string>

namespace orvik::bench {

class ScalerLoader {
 public:
  virtual ~ScalerLoader() = default;

  // Command 0xF5: reset the core and run the code memory from address 0.
  virtual void start() = 0;
  // Back to exactly as constructed (its memories are kept and cleared, not made anew).
  virtual void restoreAsBuilt() = 0;
  // The ISP logic holds the core (upload, direct flash access).
  virtual void halt() = 0;
  virtual bool running() const = 0;
  // Lets the loader run until the scaler's clock reaches `nowNs`.
  virtual void advanceTo(uint64_t nowNs) = 0;

  // The loader's I2C slave at 7-bit 0x37, driven by the bus.
  virtual bool slaveStart(bool read) = 0;
  virtual bool slaveWrite(uint8_t byte) = 0;
  virtual uint8_t slaveRead() = 0;
  virtual void slaveStop() = 0;

  // Bench views: "key=value" words, and memories by area name ("xdata", "iram", "sfr").
  virtual std::string info() const = 0;
  virtual size_t readMemory(const std::string& area, size_t offset, uint8_t* out, size_t length) const {
    return 0;
  }
  virtual size_t writeMemory(const std::string& area, size_t offset, const uint8_t* data, size_t length) {
    return 0;
  }
};

}  // namespace orvik::bench
