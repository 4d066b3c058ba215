#pragma once
// The scaler's three bus addresses as chips of the simulated bus, all on one Scaler: the
// ISP slave, the detection device and the loader slave (0x37).  Each gives the bench the
// whole scaler's memories ("flash", "code", and for a loader "xdata", "iram", "sfr"),
// state and information, so any of the three addresses serves BenchReadChipMemory & co.

#include <memory>

#include "bench_chip.h"
#include "scaler.h"

namespace orvik::bench {

enum class ScalerPortKind { kIsp, kDetect, kLoader };

class ScalerPort : public BenchChip {
 public:
  ScalerPort(std::shared_ptr<Scaler> scaler, ScalerPortKind kind) : scaler_(std::move(scaler)), kind_(kind) {}

  bool OnStart(bool read, uint64_t nowNs) override;
  bool OnWrite(uint8_t byte) override;
  uint8_t OnRead() override;
  void OnStop(uint64_t nowNs) override;
  void OnByteTime(uint64_t nowNs) override { scaler_->Sync(nowNs); }

  std::string Model() const override { return "scaler"; }
  std::string Info() const override;
  size_t ReadMemory(const std::string& area, size_t offset, uint8_t* out, size_t length) const override {
    return scaler_->ReadMemory(area, offset, out, length);
  }
  size_t WriteMemory(const std::string& area, size_t offset, const uint8_t* data, size_t length) override {
    return scaler_->WriteMemory(area, offset, data, length);
  }
  bool ArmStuck(const std::string& area, size_t offset, uint32_t mask, bool value) override {
    return scaler_->ArmStuck(area, offset, mask, value);
  }
  bool SetState(const std::string& key, uint64_t value, uint64_t nowNs) override;

  Scaler& Owner() { return *scaler_; }

 private:
  std::shared_ptr<Scaler> scaler_;
  ScalerPortKind kind_;
};

}  // namespace orvik::bench
