/* The request block that the bus drivers carry, one per device-control request, and the
   numbers of that interface towards the NT bus access library (control code, commands,
   block lengths, the capability record).  Plain C: the kernel glue and the portable frame
   both include it. */
#ifndef ORVIK_DRIVERS_BUS_TRANSFER_REQUEST_H
#define ORVIK_DRIVERS_BUS_TRANSFER_REQUEST_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Device type 0x9000, function 0x900, buffered, any access. */
#define IOCTL_BUS_TRANSFER 0x90002400u

/* Little-endian, 56 bytes; the multimaster driver reads and returns the first 48. */
typedef struct BusTransferRequest {
  uint32_t command;
  uint32_t reserved04;
  uint32_t status; /* BusErrorNumber, out */
  uint32_t reserved0C;
  uint32_t buffer1; /* caller's address; 0 = none */
  uint32_t length1;
  uint32_t buffer2; /* bytes written before the repeated start; 0 = none */
  uint32_t length2;
  uint16_t slaveAddress;
  uint16_t reserved22;
  uint32_t portBase; /* 0 = find it from portNumber (the found base is returned) */
  uint32_t portNumber;
  uint32_t bitrate;
  uint32_t stretchTimeout; /* ms, single-master only */
  uint32_t reserved34;
} BusTransferRequest;

enum {
  kBusBlockLengthSingleMaster = 56,
  kBusBlockLengthMultiMaster = 48,
};

enum {
  kBusCommandRead = 0,
  kBusCommandWrite = 1,
  kBusCommandCapabilities = 2,
  kBusCommandExtraInput = 0x8001,
  kBusCommandExtraOutput = 0x8002,
  kBusCommandSpecialBit = 0x8000, /* other values with bit 15 set: trace / plain read */
};

/* Block statuses the frame sets itself, without translation. */
enum {
  kBusErrorNoPrinterPort = 4,
  /* A block this driver refuses before touching the bus: a length above the driver's cap,
     a buffer the command needs that is missing or cannot be locked, an address or count the
     adapter cannot carry.  No engine status translates to it (0xFFF is no engine status). */
  kBusErrorRequestRefused = 0x1FFF,
};

/* The capability record copied by the capabilities command. */
enum { kMMCapsWords = 9, kMMCapsBytes = 36 };
typedef struct MMCaps {
  uint32_t word[kMMCapsWords];
} MMCaps;

#ifdef __cplusplus
}
#endif

#endif
