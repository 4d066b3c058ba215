#pragma once
// Level 2 of the loader slave: the uploaded code runs in an 8051 core wired to the scaler
// as the loader programs expect it:
//
//   flash address  A0..A7 SFR 0xF4, A8..A15 port 2, A16 port 1 bit 2, A17 port 1 bit 3
//   flash data     port 0; SFR 0xF3 = 1 drives it (write), 0 releases it (read)
//   strobes        port 3 bit 6 write enable, bit 7 output enable, both active low: a write
//                  cycle happens when bit 6 rises (the data is port 0's latch), a read cycle
//                  when bit 7 falls; port 0 then reads the flash byte while bit 7 is low
//                  (again after an address change), 0xFF while nothing drives it
//   I2C slave      'c': registers at XDATA 0x9400 + offset, written by MOVX; read through
//                  the indirect port: SFR 0xC3 := address high, SFR 0xC2 := address low
//                  (starts the read), bit 2 of SFR 0xC0 = value ready in SFR 0xC1 (three
//                  machine cycles after the start; before, SFR 0xC1 holds the old value); MOVX
//                  reads of 0x8000..0x9FFF give 0xFF.  'm': SFRs 0xB1 + offset
//   registers      XDATA 0x8000..0x80FF: stored (0x80F9 starts as 0xF9); 'm' reads them by MOVX
//
// The core runs on the scaler's clock: `CoreCycleNs` per machine cycle, caught up with the
// bus at every bus event and before every byte.

#include <array>
#include <cstdint>

#include "mcs51_core.h"
#include "scaler_i2c_slave.h"
#include "scaler_loader.h"

namespace orvik::bench {

class Scaler;

// What a ScalerCoreLoader changes as it runs, besides its core: all of it starts as declared
// here.
struct ScalerCoreLoaderRunState {
  ScalerI2cSlave slave_;
  std::array<uint8_t, 256> registers_{};  // XDATA 0x8000..0x80FF
  bool running_ = false;
  uint64_t baseNs_ = 0;
  uint64_t baseCycles_ = 0;
  uint8_t port3_ = 0xFF;
  bool readLatched_ = false;
  uint32_t readAddress_ = 0;
  uint8_t readByte_ = 0xFF;
  bool indirectPending_ = false;
  uint64_t indirectReadyCycle_ = 0;
  uint8_t indirectValue_ = 0;
  uint64_t flashWrites_ = 0;
  uint64_t flashReads_ = 0;
};

class ScalerCoreLoader : public ScalerLoader, private Mcs51Hardware, private ScalerCoreLoaderRunState {
 public:
  explicit ScalerCoreLoader(Scaler& scaler);

  void Start() override;
  void RestoreAsBuilt() override;
  void Halt() override { running_ = false; }
  bool Running() const override { return running_; }
  void AdvanceTo(uint64_t nowNs) override;

  bool SlaveStart(bool read) override { return slave_.MasterStart(read); }
  bool SlaveWrite(uint8_t byte) override { return slave_.MasterWrite(byte); }
  uint8_t SlaveRead() override { return slave_.MasterRead(); }
  void SlaveStop() override { slave_.MasterStop(); }

  std::string Info() const override;
  size_t ReadMemory(const std::string& area, size_t offset, uint8_t* out, size_t length) const override;
  size_t WriteMemory(const std::string& area, size_t offset, const uint8_t* data, size_t length) override;

  Mcs51Core& Core() { return core_; }

 private:
  uint8_t SfrRead(uint8_t address, uint8_t latch) override;
  void SfrWrite(uint8_t address, uint8_t value) override;
  uint8_t XdataRead(uint16_t address) override;
  void XdataWrite(uint16_t address, uint8_t value) override;

  uint64_t NowNs() const;
  uint32_t FlashAddress() const;
  uint8_t RegisterRead(uint16_t address);
  void SettleIndirectRead();

  Scaler& scaler_;
  bool variantC_;
  Mcs51Core core_;
};

}  // namespace orvik::bench
