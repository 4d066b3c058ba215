/* Which of the three drivers this build is: its device, DOS link, profile, port access and
   time-out clock.  The build defines exactly one of ORVIK_DRIVER_MERRIN, _KASDEL, _PURNAM. */
#ifndef ORVIK_DRIVERS_DRIVER_IDENTITY_H
#define ORVIK_DRIVERS_DRIVER_IDENTITY_H

#if defined(ORVIK_DRIVER_MERRIN)
#define ORVIK_DEVICE_NAME L"\\Device\\i2csm"
#define ORVIK_DOS_NAME L"\\DosDevices\\I2CSM"
#define ORVIK_DRIVER_KIND kDriverMerrin
#define ORVIK_TIMEOUT_ON_PERFORMANCE_COUNTER 1
#define ORVIK_PORT_THROUGH_HAL 1
#define ORVIK_DEBUG_MESSAGES 0
#elif defined(ORVIK_DRIVER_KASDEL)
#define ORVIK_DEVICE_NAME L"\\Device\\i2chl"
#define ORVIK_DOS_NAME L"\\DosDevices\\I2CHL"
#define ORVIK_DRIVER_KIND kDriverKasdel
#define ORVIK_TIMEOUT_ON_PERFORMANCE_COUNTER 0
#define ORVIK_PORT_THROUGH_HAL 1
#define ORVIK_DEBUG_MESSAGES 0
#elif defined(ORVIK_DRIVER_PURNAM)
#define ORVIK_DEVICE_NAME L"\\Device\\i2cmm"
#define ORVIK_DOS_NAME L"\\DosDevices\\I2CMM"
#define ORVIK_DRIVER_KIND kDriverPurnam
#define ORVIK_TIMEOUT_ON_PERFORMANCE_COUNTER 0
#define ORVIK_PORT_THROUGH_HAL 0
#define ORVIK_DEBUG_MESSAGES 1
#else
#error "define ORVIK_DRIVER_MERRIN, ORVIK_DRIVER_KASDEL or ORVIK_DRIVER_PURNAM"
#endif

#endif
