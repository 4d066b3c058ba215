#pragma once
// The scaler around its 8051 core as the loader programs see it: the I2C-slave register block
// (XDATA 0x9400.. read through the indirect register port on a 'c' scaler, SFRs 0xB1..0xBF on an
// 'm' scaler), the set-up registers, and the parallel flash on ports 0..3 and SFRs 0xF3/0xF4.
// The test plays the I2C master: Write() hands a message to the slave, Read() takes the reply.
//
// Slave registers: 5 status (bit 3: 16 more bytes announced, bit 0: the message ended and all
// its bytes are there; writing 1s clears them), 8 reply length, 10 reply index, 11 reply data
// (each write stores the next reply byte), 12 received count, 13 receive index, 14 receive data
// (each read gives the next received byte, 0xFF beyond the count).  A new message empties the
// receive buffer (256 bytes; the slave refuses bytes beyond).  The master's bytes arrive as the
// core polls: 16 at a time while more than 16 are left, then the rest with the end.

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "mcs51_core.h"  // the test bench's 8051 core
#include "parallel_flash.h"

namespace orvik::loadertest {

enum class ScalerVariant { kC, kM };

class ScalerRig : private bench::Mcs51Hardware {
 public:
  ScalerRig(ScalerVariant variant, ParallelFlash& flash);

  // Loads the program and runs its start-up until the alive answer is ready.
  bool Boot(const std::vector<uint8_t>& image);
  // Hands a message to the slave and runs the core until it has taken every byte and written
  // a reply length other than 0; false when that does not happen within the cycle budget.
  bool Exchange(const std::vector<uint8_t>& message);
  // Hands a message to the slave and runs the core until it has taken the last chunk, then
  // `settle` more cycles.
  void Send(const std::vector<uint8_t>& message, uint64_t settle = 20000);
  // A slow core: every message is there in full at the first status read (bit 0 and, for more
  // than 16 bytes, bit 3 at once).
  void SetWholeMessages(bool on) { wholeMessages_ = on; }
  // The master reads `length` bytes: the reply as far as it goes, then 0xFF.
  std::vector<uint8_t> Read(size_t length) const;
  // Runs until `pred` holds or `budget` cycles pass; true when it held.
  template <class Pred>
  bool RunUntil(Pred pred, uint64_t budget);

  uint64_t Cycles() const { return core_.Cycles(); }
  uint8_t Sfr(uint8_t address) const { return core_.Sfr()[address - 0x80]; }
  uint8_t Xdata(uint16_t address) const { return core_.Xdata()[address]; }
  uint8_t ReplyLength() const { return regs_[kReplyLength]; }
  uint8_t SlaveRegister(int offset) const { return regs_[offset]; }
  // Scaler registers written through XDATA 0x8000..0x80FF.
  const std::map<uint16_t, uint8_t>& ScalerWrites() const { return scalerWrites_; }
  // Faults of the program's side: reads of slave or scaler registers that bypassed the
  // indirect port ('c'), indirect reads taken before the port was ready, both strobes low,
  // an XDATA write inside the register window that is no register.
  int Faults() const { return faults_; }

 private:
  uint8_t SfrRead(uint8_t address, uint8_t latch) override;
  void SfrWrite(uint8_t address, uint8_t value) override;
  uint8_t XdataRead(uint16_t address) override;
  void XdataWrite(uint16_t address, uint8_t value) override;

  static constexpr int kStatus = 5, kReplyLength = 8, kReplyIndex = 10, kReplyData = 11, kRxCount = 12,
                       kRxIndex = 13, kRxData = 14, kRegisters = 15;
  static constexpr uint16_t kSlaveXdata = 0x9400;
  static constexpr uint8_t kSlaveSfr = 0xB1;

  uint8_t ReadSlave(int offset);
  void WriteSlave(int offset, uint8_t value);
  void NewMessage(const std::vector<uint8_t>& message);
  uint8_t ReadScalerRegister(uint16_t address);
  uint32_t FlashAddress() const;

  ScalerVariant variant_;
  ParallelFlash& flash_;
  bench::Mcs51Core core_;
  uint8_t regs_[kRegisters] = {};
  std::deque<uint8_t> pending_;    // bytes of the message not yet arrived
  std::vector<uint8_t> received_;  // bytes of the current message
  uint8_t receiveIndex_ = 0;
  uint8_t reply_[256] = {};
  uint8_t replyIndex_ = 0;
  bool wholeMessages_ = false;
  bool replyWritten_ = false;  // a reply length other than 0 was written since the last message
  std::map<uint16_t, uint8_t> scalerWrites_;
  uint16_t indirectAddress_ = 0;
  int indirectPolls_ = 0;  // the port is ready at the second poll after an address
  uint8_t port3_ = 0xFF;
  int faults_ = 0;
};

template <class Pred>
bool ScalerRig::RunUntil(Pred pred, uint64_t budget) {
  const uint64_t end = core_.Cycles() + budget;
  while (!pred()) {
    if (core_.Cycles() >= end) return false;
    core_.Step();
  }
  return true;
}

}  // namespace orvik::loadertest
