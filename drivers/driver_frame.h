/* The frame shared by the three bus drivers: which driver is which, `DoIO` on one request
   block, and the translation of engine statuses.  Portable C++ behind a C interface. */
#ifndef ORVIK_DRIVERS_DRIVER_FRAME_H
#define ORVIK_DRIVERS_DRIVER_FRAME_H

#include <stdint.h>

#include "bus_transfer_request.h"
#include "driver_seams.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum OrvikDriverKind {
  kDriverMerrin = 0, /* single-master engine, first adapter wiring */
  kDriverKasdel = 1, /* single-master engine, second adapter wiring */
  kDriverPurnam = 2, /* multimaster adapter engine */
} OrvikDriverKind;

typedef enum OrvikEngineKind {
  kEngineSingleMaster = 0,
  kEngineMultiMaster = 1,
} OrvikEngineKind;

/* One row per driver: everything in which the three drivers differ. */
typedef struct OrvikDriverProfile {
  OrvikDriverKind driver;
  OrvikEngineKind engine;
  uint32_t blockLength;        /* bytes of the block read and returned */
  int asksParallelPortDriver;  /* discovery asks the system parallel-port driver first */
  int capabilitiesWithoutPort; /* the capabilities command returns the record with no port */
  int swapsCombinedBuffers;    /* first buffer = bytes before the repeated start */
  MMCaps capabilities;
} OrvikDriverProfile;

const OrvikDriverProfile* OrvikDriverProfileOf(OrvikDriverKind driver);

/* Runs one request block in place (block points at `profile->blockLength` bytes). */
void DoIO(const OrvikDriverProfile* profile, const OrvikDriverSeams* seams, BusTransferRequest* block);

/* The engine's 16-bit status as the block's BusErrorNumber. */
uint32_t TranslateErrorCode(OrvikEngineKind engine, uint16_t engineStatus);

#ifdef __cplusplus
}
#endif

#endif
