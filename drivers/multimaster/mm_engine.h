// One call of the multimaster transceive core over the port and clock seams.
#pragma once

#include <stdint.h>

#include "trnscv.h"

namespace orvik::drivers {

// Holds the state of one transceive call. The port and clock seams are kept by reference and must
// outlive the object.
class MultiMasterCall {
 public:
  MultiMasterCall(const OrvikPortIo& port, const OrvikClock& clock, uint16_t base);

  uint16_t Run(uint8_t operation, uint8_t address, uint32_t* length1, uint32_t* length2, uint8_t* buffer1,
               uint8_t* buffer2);

 private:
  static constexpr unsigned kNoReply = 0x100;  // INDAV's result when the adapter did not answer

  uint8_t Status();
  void Control(uint8_t value);
  void MultiMasterWait(uint32_t us);
  void InitializeTimer(uint32_t us);
  bool TimeOut();

  void STROBE_ACK();
  unsigned INDAV();
  unsigned OUTBYT(uint8_t byte);
  unsigned INBYTE();
  bool SendChecked(uint8_t byte);
  void SEND(uint8_t operation, uint8_t address, uint32_t length1, uint32_t length2);
  void SENDBUF(const uint8_t* data, uint32_t count);
  void FILBUF(uint8_t* data, uint32_t count);
  void RESET();
  bool INCODE();
  void ERROR(unsigned nibble);
  void Trace(uint32_t* length1, uint32_t* length2, const uint8_t* parameters, uint8_t* report,
             uint32_t capacity);

  const OrvikPortIo& port_;
  const OrvikClock& clock_;
  uint16_t base_;
  // Deadline in timeout ticks, set by InitializeTimer and read by TimeOut.
  uint64_t deadline_ = 0;
  // The result Run returns. ERROR and INDAV overwrite it, and once it is kMmNoAnswer, ERROR leaves
  // it alone.
  uint16_t status_ = kMmOk;
  // Set by any failure, and it stops the send and fill loops.
  bool aborted_ = false;
  bool tracing_ = false;
  // Set only in trace mode, when INDAV timed out. Trace clears it before each reply.
  bool noReply_ = false;
};

}  // namespace orvik::drivers
