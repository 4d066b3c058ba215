/* The kernel side of a bus driver: DriverEntry, the create/close and device-control
   dispatch, unload.  Everything about the request itself happens in the portable DoIO. */
#include "kernel_seams.h"

#include "driver_frame.h"
#include "driver_identity.h"

/* Matches the device type in the upper 16 bits of IOCTL_BUS_TRANSFER, 0x9000. */
#define BUS_DEVICE_TYPE 0x9000
#define POOL_TAG_DDK 0x206B6444u /* "Ddk " in memory order */

#if ORVIK_DEBUG_MESSAGES
#define DRIVER_MESSAGE(text) DbgPrint(text)
#else
#define DRIVER_MESSAGE(text) ((void)0)
#endif

#if defined(ORVIK_DRIVER_PURNAM)
/* The builds differ only in these function names; the bodies are shared. */
#define LOAD_UNLOAD MultiMasterLoadUnload
#define CONTROL MultiMasterControl
#define UNLOAD MultiMasterUnload
#else
#define LOAD_UNLOAD DualMasterLoadUnload
#define CONTROL DualMasterControl
#define UNLOAD DualMasterUnload
#endif

NTSTATUS NTAPI DriverEntry(PDRIVER_OBJECT driver, PUNICODE_STRING registryPath);

/* Allocated in DriverEntry and freed on unload or on a failed entry. Each request's seams borrow
   it. */
static PFAST_MUTEX PortMutex;

static NTSTATUS Complete(PIRP irp, NTSTATUS status, ULONG_PTR information) {
  irp->IoStatus.Status = status;
  irp->IoStatus.Information = information;
  IoCompleteRequest(irp, IO_NO_INCREMENT);
  return status;
}

/* Open and close keep no state, so both complete at once with success. */
static NTSTATUS NTAPI LOAD_UNLOAD(PDEVICE_OBJECT device, PIRP irp) {
  (void)device;
  return Complete(irp, STATUS_SUCCESS, 0);
}

static NTSTATUS NTAPI CONTROL(PDEVICE_OBJECT device, PIRP irp) {
  PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(irp);
  const OrvikDriverProfile* profile = OrvikDriverProfileOf(ORVIK_DRIVER_KIND);
  ULONG blockLength = profile->blockLength;
  /* A local copy whose address the buffer seam uses to probe the caller's memory in the caller's
     mode. It is valid only during this call. */
  KPROCESSOR_MODE requestorMode = irp->RequestorMode;
  OrvikDriverSeams seams;
  (void)device;
  if (stack->Parameters.DeviceIoControl.IoControlCode != IOCTL_BUS_TRANSFER) {
    return Complete(irp, STATUS_NOT_IMPLEMENTED, 0);
  }
  /* Buffered I/O copies the input into SystemBuffer and copies blockLength bytes back out, so both
     lengths must cover the block. That is 48 bytes for Purnam and 56 for the single-master
     drivers. */
  if (stack->Parameters.DeviceIoControl.OutputBufferLength < blockLength ||
      stack->Parameters.DeviceIoControl.InputBufferLength < blockLength ||
      irp->AssociatedIrp.SystemBuffer == NULL) {
    return Complete(irp, STATUS_INVALID_PARAMETER, 0);
  }
  KernelSeamsInit(&seams, &requestorMode, PortMutex);
  DoIO(profile, &seams, (BusTransferRequest*)irp->AssociatedIrp.SystemBuffer);
  /* DoIO's outcome travels in the block's status field. Past the checks, the request completes
     with success and blockLength bytes. */
  return Complete(irp, STATUS_SUCCESS, blockLength);
}

static VOID NTAPI UNLOAD(PDRIVER_OBJECT driver) {
  UNICODE_STRING dosName;
  RtlInitUnicodeString(&dosName, ORVIK_DOS_NAME);
  /* The link goes first so that no new open can find the device while it is being deleted. */
  IoDeleteSymbolicLink(&dosName);
  if (driver->DeviceObject != NULL) IoDeleteDevice(driver->DeviceObject);
  if (PortMutex != NULL) ExFreePoolWithTag(PortMutex, POOL_TAG_DDK);
  PortMutex = NULL;
}

NTSTATUS NTAPI DriverEntry(PDRIVER_OBJECT driver, PUNICODE_STRING registryPath) {
  UNICODE_STRING deviceName, dosName;
  PDEVICE_OBJECT device = NULL;
  NTSTATUS status;
  (void)registryPath;
  DRIVER_MESSAGE("MultiMaster: Entered MultiMaster.\n");
  /* Non-paged memory, as a fast mutex requires. */
  PortMutex = (PFAST_MUTEX)ExAllocatePoolWithTag(NonPagedPool, sizeof(FAST_MUTEX), POOL_TAG_DDK);
  if (PortMutex == NULL) return STATUS_INSUFFICIENT_RESOURCES;
  ExInitializeFastMutex(PortMutex);

  RtlInitUnicodeString(&deviceName, ORVIK_DEVICE_NAME);
  /* FILE_DEVICE_SECURE_OPEN makes the device's DACL apply to opens of names below the device as
     well. */
  status = IoCreateDevice(driver, 0, &deviceName, BUS_DEVICE_TYPE, FILE_DEVICE_SECURE_OPEN, FALSE, &device);
  if (NT_SUCCESS(status)) {
    /* The DACL is set before the dispatch routines and the DOS link exist. If it fails, the device
       is deleted and the mutex freed below. */
    status = RestrictDeviceAccess(device);
    if (!NT_SUCCESS(status)) IoDeleteDevice(device);
  }
  if (!NT_SUCCESS(status)) {
    DRIVER_MESSAGE("MultiMaster: Failed to create device ob.\n");
    ExFreePoolWithTag(PortMutex, POOL_TAG_DDK);
    PortMutex = NULL;
    return status;
  }
  driver->MajorFunction[IRP_MJ_CREATE] = LOAD_UNLOAD;
  driver->MajorFunction[IRP_MJ_CLOSE] = LOAD_UNLOAD;
  driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = CONTROL;
  driver->DriverUnload = UNLOAD;

  RtlInitUnicodeString(&dosName, ORVIK_DOS_NAME);
  status = IoCreateSymbolicLink(&dosName, &deviceName);
  if (!NT_SUCCESS(status)) {
    DRIVER_MESSAGE("MultiMaster: Failed to create win32 name.\n");
    IoDeleteDevice(device);
    ExFreePoolWithTag(PortMutex, POOL_TAG_DDK);
    PortMutex = NULL;
    return status;
  }
  /* Makes the driver's whole image pageable. */
  MmPageEntireDriver((PVOID)DriverEntry);
  return STATUS_SUCCESS;
}
