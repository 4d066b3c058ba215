/* The single-master bit engine: the PC as the only master of an I2C bus on a printer port,
   bit by bit through the port's registers, built for two adapter wirings. */
#ifndef ORVIK_DRIVERS_DUAL_SM_H
#define ORVIK_DRIVERS_DUAL_SM_H

#include <stdint.h>

#include "driver_seams.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum OrvikSmWiring {
  kSmWiringFirst = 0,  /* Merrin */
  kSmWiringSecond = 1, /* Kasdel */
} OrvikSmWiring;

enum {
  kSmOpRead = 0,
  kSmOpWrite = 1,
  kSmOpCombinedRead = 2,
  kSmOpCombinedWrite = 3,
  kSmOpExtraInput = 4,
  kSmOpExtraOutput = 5,
  kSmOpCheck = 6,
};

enum {
  kSmOk = 0,
  kSmBusBusy = 1,
  kSmArbitrationLost = 2,
  kSmClockTimeout = 3,
  kSmDataNack = 5,
  kSmAddressNack = 6,
  kSmBadBitrate = 7,
  kSmBadAddress = 8,
  kSmNoAdapter = 9,
  kSmUnknownOperation = 10,
};

/* Bit period, half and quarter in microseconds (integer division of the bit rate). */
typedef struct OrvikSmTiming {
  uint32_t period;
  uint32_t half;
  uint32_t quarter;
} OrvikSmTiming;

OrvikSmTiming OrvikSmTimingFor(uint32_t bitrate);

/* One engine run; the lengths are read, not changed.  Buffers must hold their lengths
   (the extra I/O operations use the first byte of buffer1). */
void DualSM_Execute(const OrvikPortIo* port, const OrvikClock* clock, OrvikSmWiring wiring, uint16_t portBase,
                    uint32_t operation, uint32_t bitrate, uint16_t slaveAddress, const uint32_t* length1,
                    const uint32_t* length2, uint8_t* buffer1, uint8_t* buffer2, uint16_t* status,
                    uint32_t stretchTimeoutMs);

#ifdef __cplusplus
}
#endif

#endif
