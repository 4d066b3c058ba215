#pragma once
// The scaler's I2C slave register block, as the 8051 core reaches it (offsets 0..14) and as
// the bus master reaches it (the loader's slave address 0x37).
//
//  0  control: bit 0 enables the slave (its address is not acknowledged before)
//  3  configuration (stored)
//  5  status: bit 3 = 16 received bytes announced (once a 17th has arrived behind them),
//     bit 0 = the message ended and all its bytes are waiting; writing 1s clears those bits
//  8  reply length: the bytes the master's next read receives (0xFF beyond them)
// 10  reply index: a write sets where the next reply byte goes
// 11  reply data: each write stores the next reply byte
// 12  received count: bytes of the current message (read only)
// 13  receive index: a write sets the next byte register 14 gives
// 14  receive data: each read gives the next received byte (0xFF beyond the count)
// A new message (a write by the master) empties the receive buffer and sets the receive
// index to 0; every read by the master starts at the first reply byte.

#include <array>
#include <cstdint>

namespace orvik::bench {

class ScalerI2cSlave {
 public:
  static constexpr unsigned kRegisters = 15;
  enum Offset : uint8_t {
    kControl = 0,
    kConfig = 3,
    kStatus = 5,
    kReplyLength = 8,
    kReplyIndex = 10,
    kReplyData = 11,
    kReceivedCount = 12,
    kReceiveIndex = 13,
    kReceiveData = 14,
  };
  enum StatusBit : uint8_t { kMessageEnded = 0x01, kChunkWaiting = 0x08 };

  void Reset();

  // Core side.
  uint8_t Read(unsigned offset);
  void Write(unsigned offset, uint8_t value);

  // Bus side.
  bool MasterStart(bool read);
  bool MasterWrite(uint8_t byte);
  uint8_t MasterRead();
  void MasterStop();

 private:
  void EndMessage();

  std::array<uint8_t, kRegisters> regs_{};
  std::array<uint8_t, 256> receive_{};
  std::array<uint8_t, 256> reply_{};
  unsigned received_ = 0;
  unsigned announced_ = 0;
  uint8_t receiveIndex_ = 0;
  uint8_t replyIndex_ = 0;
  unsigned masterReadIndex_ = 0;
  bool receiving_ = false;
};

}  // namespace orvik::bench
