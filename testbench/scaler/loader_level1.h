#pragma once
// Level 1 of the loader slave: the loader program's behaviour written directly in C++.
//
// It keeps the program's state (addressing type, error and rewrite counters, the two
// receive buffers in XDATA, the busy bit and the run-length mode) and runs the same
// programming step on the scaler's flash, so its replies match those of a loader running
// in the 8051 core (level 2) for the same messages.  A message is taken whole when the
// master ends it; the block just received is programmed at once (the step never waits
// for the bus), and before every read-back the flash is given the time it is busy.

#include <array>
#include <cstdint>
#include <vector>

#include "scaler_loader.h"

namespace orvik::bench {

class Scaler;

// What a LoaderLevel1 changes as it runs, besides its XDATA: all of it starts as declared here.
struct LoaderLevel1RunState {
  bool running_ = false;
  std::vector<uint8_t> rx_;
  bool rxOpen_ = false;
  std::vector<uint8_t> reply_;
  uint8_t replyLength_ = 0;
  size_t replyIndex_ = 0;

  // The program's state.
  uint8_t type_ = 2;
  uint8_t errors_ = 0;
  uint8_t rewrites_ = 0;
  bool busy_ = false;
  bool runLength_ = false;
  bool bufferB_ = false;
  uint16_t receivePointer_ = 0;
  uint16_t programPointer_ = 0;
  uint8_t toProgram_ = 0;
  uint32_t flashAddress_ = 0;
  uint64_t messages_ = 0;
};

class LoaderLevel1 : public ScalerLoader, private LoaderLevel1RunState {
 public:
  explicit LoaderLevel1(Scaler& scaler);

  void Start() override;
  void RestoreAsBuilt() override;
  void Halt() override { running_ = false; }
  bool Running() const override { return running_; }
  void AdvanceTo(uint64_t) override {}

  bool SlaveStart(bool read) override;
  bool SlaveWrite(uint8_t byte) override;
  uint8_t SlaveRead() override;
  void SlaveStop() override;

  std::string Info() const override;
  size_t ReadMemory(const std::string& area, size_t offset, uint8_t* out, size_t length) const override;

 private:
  void EndMessage();
  void TakeMessage(const std::vector<uint8_t>& m);
  void Block(const std::vector<uint8_t>& m, bool runLength);
  // One programming step; true while busy, false when idle.
  bool Step();
  bool ProgramCurrent();
  void FlashWrite(uint32_t address, uint8_t value);
  uint8_t FlashRead(uint32_t address);
  uint8_t Target() const;
  void Reply(std::initializer_list<uint8_t> bytes);

  Scaler& scaler_;
  std::vector<uint8_t> xdata_;  // the program's XDATA
};

}  // namespace orvik::bench
