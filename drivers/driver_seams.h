/* The seams through which the portable frame and engines reach the machine: port I/O,
   clocks, the caller's buffers, printer-port discovery and the port mutex.  The kernel glue
   fills them with HAL and kernel services; the tests fill them with the simulated port. */
#ifndef ORVIK_DRIVERS_DRIVER_SEAMS_H
#define ORVIK_DRIVERS_DRIVER_SEAMS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Byte access to the printer-port registers (data B, status B + 1, control B + 2). */
typedef struct OrvikPortIo {
  void* context;
  uint8_t (*Read)(void* context, uint32_t port);
  void (*Write)(void* context, uint32_t port, uint8_t value);
} OrvikPortIo;

/* Two clocks: a fine one that paces the bus lines, and the one that measures time-outs
   (the performance counter or the system time, per driver).  Each counts ticks at its
   own rate. */
typedef struct OrvikClock {
  void* context;
  uint64_t (*PaceNow)(void* context);
  uint64_t paceTicksPerSecond;
  uint64_t (*TimeoutNow)(void* context);
  uint64_t timeoutTicksPerSecond;
  /* Busy stall of the processor. */
  void (*StallUs)(void* context, uint32_t us);
  /* A wait that gives up the processor (thread delay). */
  void (*DelayUs)(void* context, uint32_t us);
} OrvikClock;

/* The caller's buffers: Lock makes `length` bytes at the caller's address usable and
   returns their system address (NULL when they cannot be described or locked) with a
   handle that Release gives back; Release(NULL) does nothing. */
typedef struct OrvikBufferView {
  void* context;
  uint8_t* (*Lock)(void* context, uint32_t callerAddress, uint32_t length, void** handle);
  void (*Release)(void* context, void* handle);
} OrvikBufferView;

/* Printer-port discovery: the I/O base that the system parallel-port driver reports for
   port 1..4, and the one the hardware description lists for parallel controller n
   (0-based); 0 when none. */
typedef struct OrvikPortFinder {
  void* context;
  uint32_t (*ParallelDriverBase)(void* context, uint32_t portNumber);
  uint32_t (*HardwareDescriptionBase)(void* context, uint32_t controllerNumber);
} OrvikPortFinder;

/* The driver's port mutex, held around every engine run. */
typedef struct OrvikPortMutex {
  void* context;
  void (*Acquire)(void* context);
  void (*Release)(void* context);
} OrvikPortMutex;

typedef struct OrvikDriverSeams {
  OrvikPortIo port;
  OrvikClock clock;
  OrvikBufferView buffers;
  OrvikPortFinder finder;
  OrvikPortMutex mutex;
} OrvikDriverSeams;

#ifdef __cplusplus
}
#endif

#endif
