// One run of the single-master bit engine over the port and clock seams.
//
// Line timing: every SCL phase is paced against a schedule kept on the fine clock (the
// low phase lasts period - half, the high phase half, data is sampled a quarter into the
// high phase, start and stop hold for half a period, and half a period of bus-free time
// follows every stop).  Port accesses then eat into a phase instead of adding to it, so the
// bit rate and the standard-mode times hold whatever a port access costs, as long as a
// phase's accesses fit into it; when they do not (400 kbit/s), the accesses set the pace.
#pragma once

#include <stdint.h>

#include "dual_sm.h"
#include "sm_wiring.h"

namespace orvik::drivers {

class SingleMasterRun {
 public:
  SingleMasterRun(const OrvikPortIo& port, const OrvikClock& clock, const SmWiring& wiring, uint16_t base,
                  uint32_t stretchTimeoutMs);

  uint16_t Execute(uint32_t operation, uint32_t bitrate, uint16_t slaveAddress, uint32_t length1,
                   uint32_t length2, uint8_t* buffer1, uint8_t* buffer2);

 private:
  // Registers and lines.
  uint8_t ReadRegister(PortRegister reg);
  void WriteRegister(PortRegister reg, uint8_t value);
  void ReadCopies();
  void DSMSetOutputPin(PortRegister reg, uint8_t bit);
  void DSMClearOutputPin(PortRegister reg, uint8_t bit);
  bool DSMGetInputPin(uint8_t bit);
  void DriveLine(const OutputLine& line, bool low);
  bool DSM_GetSCL() { return DSMGetInputPin(wiring_.sclInBit); }
  bool DSM_GetSDA() { return DSMGetInputPin(wiring_.sdaInBit); }
  bool DSM_SetSCL(int level);
  bool DSM_SetSDA(int level);
  bool AdapterPresent();

  // Pacing.
  uint64_t PaceTicks(uint32_t us) const;
  void WaitUntil(uint64_t tick);
  uint64_t EdgeReference(uint64_t scheduled);
  bool RaiseClock();  // end of the low phase: release SCL, wait for a stretching slave
  void LowerClock();  // end of the high phase

  // Bus primitives.
  uint16_t DSM_GenerateStart();
  uint16_t DSM_GenerateStop();
  uint16_t DSM_WriteByte(uint8_t byte);
  uint16_t DSM_ReadByteAck(uint8_t* destination, bool acknowledge);
  uint16_t DSM_GenerateClock();
  uint16_t DSM_GenerateReadClock(uint8_t* bit);
  void DSMCleanBus();
  void DSMWriteExtraIO(uint8_t value);
  uint8_t DSMReadExtraIO();

  // Transfer phases.
  uint16_t WriteAddress();
  uint16_t ReadAddress();
  uint16_t AddressFailed(uint16_t status);
  uint16_t WriteData(const uint8_t* data, uint32_t length);
  uint16_t ReadData(uint8_t* data, uint32_t length);
  uint16_t RunOperation(uint32_t operation, uint32_t length1, uint32_t length2, uint8_t* buffer1,
                        uint8_t* buffer2);

  const OrvikPortIo& port_;
  const OrvikClock& clock_;
  const SmWiring& wiring_;
  uint16_t base_;
  uint32_t timeoutMs_;
  OrvikSmTiming timing_ = {0, 0, 0};
  uint8_t dataCopy_ = 0;
  uint8_t controlCopy_ = 0;
  bool addressTenBit_ = false;
  uint8_t writeByte_ = 0;  // 7-bit write byte, or the first byte of a 10-bit address
  uint8_t secondByte_ = 0;

  uint64_t lowTicks_ = 0;
  uint64_t highTicks_ = 0;
  uint64_t sampleTicks_ = 0;
  uint64_t fall_ = 0;  // scheduled time of the last SCL fall
  uint64_t rise_ = 0;  // scheduled time of the last SCL rise
  bool sclReleased_ = true;
  bool stretched_ = false;
};

}  // namespace orvik::drivers
