#pragma once
// A chip on the simulated bus.  The bus drives it with the events a real slave sees
// (start with its address, written bytes, read bytes, stop); the bench reaches into it
// through the remaining operations (memory, stuck bits, state) for tests.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvik::bench {

class BenchChip {
 public:
  virtual ~BenchChip() = default;

  // A start or repeated start addressed to this chip; `read` is the direction bit.
  // Returns true to acknowledge the address.  `nowNs` is the bus clock.
  virtual bool OnStart(bool read, uint64_t nowNs) = 0;
  // A byte written by the master; returns true to acknowledge it.
  virtual bool OnWrite(uint8_t byte) = 0;
  // The next byte the master reads.
  virtual uint8_t OnRead() = 0;
  // The stop condition that ends a transfer the chip took part in (also after a NACK).
  virtual void OnStop(uint64_t nowNs) = 0;
  // The bus clock when the next byte of the transfer starts (before onWrite / onRead), for
  // a chip that works while bytes arrive.
  virtual void OnByteTime(uint64_t nowNs) {}

  // Model name as in the bench configuration ("flash", "rom", "ram").
  virtual std::string Model() const = 0;
  // One line of "key=value" words describing the chip's state.
  virtual std::string Info() const = 0;
  // Direct look into a memory area; returns the bytes copied (0 for an unknown area
  // or an offset outside it).
  virtual size_t ReadMemory(const std::string& area, size_t offset, uint8_t* out, size_t length) const = 0;
  // Preload a memory area (stored as given); returns the bytes written.
  virtual size_t WriteMemory(const std::string& area, size_t offset, const uint8_t* data, size_t length) = 0;
  // Makes the bits of `mask` at one cell keep the level `value`; false when the area
  // or offset does not exist.
  virtual bool ArmStuck(const std::string& area, size_t offset, uint32_t mask, bool value) = 0;
  // Bench control of the chip's state ("isp", "busy-us"); false for an unknown key.
  virtual bool SetState(const std::string& key, uint64_t value, uint64_t nowNs) = 0;
};

}  // namespace orvik::bench
