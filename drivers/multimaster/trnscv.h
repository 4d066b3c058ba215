/* The multimaster adapter engine: one request per call to the intelligent adapter on a
   printer port, byte by byte with a strobe/acknowledge handshake and 4-bit replies. */
#ifndef ORVIK_DRIVERS_TRNSCV_H
#define ORVIK_DRIVERS_TRNSCV_H

#include <stdint.h>

#include "driver_seams.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  kMmCodeTrace = 0,
  kMmCodeRead = 4,
  kMmCodeCombinedRead = 5,
  kMmCodeWrite = 6,
  kMmCodeCombinedWrite = 7,
  kMmCodeCapabilities = 10,
};

enum {
  kMmOk = 0,
  kMmAdapterReset = 10, /* error nibble after which the adapter is reset */
  kMmNotIdentified = 0x100,
  kMmNoAnswer = 0x300,
  kMmTraceRefused = 0x400,
  kMmTraceBroken = 0x500,
  kMmTraceStop = 0x1000,
  kMmTraceStopAfterNack = 0x2000,
  kMmTraceSilent = 0x4000,
  kMmTraceSilentAfterNack = 0x5000,
  kMmTraceEmpty = 0x7000,
  kMmTraceFull = 0x8000,
  kMmTraceBusReleased = 0x9000,
  kMmTraceDataAfterNack = 0xA000,
};

enum { kMmSpeedCount = 14, kMmTraceCapacity = 256 };

/* `speedtrans` index of a bit rate: the first rate not above it. */
uint8_t OrvikMmSpeedIndex(uint32_t bitrate);
uint32_t OrvikMmSpeedRate(uint8_t index);

/* One request.  operation: code in bits 0-3, speed index in bits 4-7; address: the 7-bit
   slave address shifted left by one.  The trace writes at most min(256, capacity of the
   second buffer) bytes; that capacity is length2 when it is above 0, else length1. */
void TRNSCV(const OrvikPortIo* port, const OrvikClock* clock, uint16_t portBase, uint8_t operation,
            uint8_t address, uint32_t* length1, uint32_t* length2, uint8_t* buffer1, uint8_t* buffer2,
            uint16_t* status);

#ifdef __cplusplus
}
#endif

#endif
