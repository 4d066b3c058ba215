#pragma once
// A register RAM chip: a subaddress of 0 to 4 bytes (high byte first) selects the first
// register; data bytes are stored and read with auto-increment, wrapping at the end.
// A subaddress at or beyond the size is refused (its last byte is not acknowledged).
// With 0 subaddress bytes the pointer starts at 0 with every start condition.

#include <cstdint>
#include <string>
#include <vector>

#include "bench_chip.h"
#include "stuck_cells.h"

namespace orvik::bench {

struct RegisterRamSettings {
  unsigned subaddressBytes = 1;  // 0..4
  size_t size = 256;             // bytes, >= 1
  uint8_t fill = 0x00;
};

class RegisterRamChip : public BenchChip {
 public:
  explicit RegisterRamChip(const RegisterRamSettings& settings);

  bool OnStart(bool read, uint64_t nowNs) override;
  bool OnWrite(uint8_t byte) override;
  uint8_t OnRead() override;
  void OnStop(uint64_t nowNs) override;

  std::string Model() const override { return "ram"; }
  std::string Info() const override;
  size_t ReadMemory(const std::string& area, size_t offset, uint8_t* out, size_t length) const override;
  size_t WriteMemory(const std::string& area, size_t offset, const uint8_t* data, size_t length) override;
  bool ArmStuck(const std::string& area, size_t offset, uint32_t mask, bool value) override;
  bool SetState(const std::string& key, uint64_t value, uint64_t nowNs) override;

  size_t Pointer() const { return pointer_; }

 private:
  void Store(size_t offset, uint8_t value);

  RegisterRamSettings settings_;
  std::vector<uint8_t> memory_;
  StuckCells stuck_;
  size_t pointer_ = 0;
  unsigned subaddressSeen_ = 0;
  uint64_t subaddress_ = 0;
  uint64_t writes_ = 0;
  uint64_t reads_ = 0;
};

}  // namespace orvik::bench
