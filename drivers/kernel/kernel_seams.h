/* The seams of the portable frame filled with kernel services for one request. */
#ifndef ORVIK_DRIVERS_KERNEL_SEAMS_H
#define ORVIK_DRIVERS_KERNEL_SEAMS_H

#include <ntddk.h>

#include "driver_seams.h"

/* `requestorMode` is the mode the caller's buffers are probed in; `portMutex` the driver's. */
void KernelSeamsInit(OrvikDriverSeams* seams, KPROCESSOR_MODE* requestorMode, PFAST_MUTEX portMutex);

/* MmProbeAndLockPages inside an exception frame: FALSE when it raised. */
BOOLEAN ProbeAndLockGuarded(PMDL mdl, KPROCESSOR_MODE mode, LOCK_OPERATION operation);

/* The device's DACL: full access for System and Administrators, read and write for
   interactive users, nobody else. */
NTSTATUS RestrictDeviceAccess(PDEVICE_OBJECT device);

#endif
