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
  virtual void Start() = 0;
  // Back to exactly as constructed (its memories are kept and cleared, not made anew).
  virtual void RestoreAsBuilt() = 0;
  // The ISP logic holds the core (upload, direct flash access).
  virtual void Halt() = 0;
  virtual bool Running() const = 0;
  // Lets the loader run until the scaler's clock reaches `nowNs`.
  virtual void AdvanceTo(uint64_t nowNs) = 0;

  // The loader's I2C slave at 7-bit 0x37, driven by the bus.
  virtual bool SlaveStart(bool read) = 0;
  virtual bool SlaveWrite(uint8_t byte) = 0;
  virtual uint8_t SlaveRead() = 0;
  virtual void SlaveStop() = 0;

  // Bench views: "key=value" words, and memories by area name ("xdata", "iram", "sfr").
  virtual std::string Info() const = 0;
  virtual size_t ReadMemory(const std::string& area, size_t offset, uint8_t* out, size_t length) const {
    return 0;
  }
  virtual size_t WriteMemory(const std::string& area, size_t offset, const uint8_t* data, size_t length) {
    return 0;
  }
};

}  // namespace orvik::bench
