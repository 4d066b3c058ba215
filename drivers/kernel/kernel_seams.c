/* Port I/O, clocks, the caller's buffers (MDLs), printer-port discovery and the port mutex,
   as the portable frame sees them. */
#include "kernel_seams.h"

#include <parallel.h>

#include "driver_identity.h"

/* KeQuerySystemTime counts in 100-ns units. */
#define SYSTEM_TIME_TICKS_PER_SECOND 10000000ull
#define PARALLEL_DRIVER_PORTS 4
#define BUS_TYPES 15 /* hardware description bus types 0 to 14 */

/* ---- port I/O: the HAL for the single-master drivers, the port instructions for Purnam ---- */

static uint8_t PortRead(void* context, uint32_t port) {
  (void)context;
#if ORVIK_PORT_THROUGH_HAL
  return READ_PORT_UCHAR((PUCHAR)(ULONG_PTR)port);
#else
  uint8_t value;
  /* Purnam uses the port instructions directly; the port number is cut to 16 bits, the width of
     the x86 I/O space. */
  __asm__ __volatile__("inb %w1, %0" : "=a"(value) : "Nd"((uint16_t)port));
  return value;
#endif
}

static void PortWrite(void* context, uint32_t port, uint8_t value) {
  (void)context;
#if ORVIK_PORT_THROUGH_HAL
  WRITE_PORT_UCHAR((PUCHAR)(ULONG_PTR)port, value);
#else
  __asm__ __volatile__("outb %0, %w1" : : "a"(value), "Nd"((uint16_t)port));
#endif
}

/* ---- clocks ---- */

static uint64_t PerformanceNow(void* context) {
  (void)context;
  return (uint64_t)KeQueryPerformanceCounter(NULL).QuadPart;
}

#if !ORVIK_TIMEOUT_ON_PERFORMANCE_COUNTER
static uint64_t SystemTimeNow(void* context) {
  LARGE_INTEGER now;
  (void)context;
  KeQuerySystemTime(&now);
  return (uint64_t)now.QuadPart;
}
#endif

static void Stall(void* context, uint32_t us) {
  (void)context;
  KeStallExecutionProcessor(us);
}

static void Delay(void* context, uint32_t us) {
  LARGE_INTEGER interval;
  (void)context;
  /* Negative 100-ns units mean a relative wait, so 50 us gives -500. */
  interval.QuadPart = -(LONGLONG)us * 10;
  KeDelayExecutionThread(KernelMode, FALSE, &interval);
}

/* ---- the caller's buffers ---- */

static uint8_t* LockBuffer(void* context, uint32_t callerAddress, uint32_t length, void** handle) {
  /* The context is the current request's requestor mode, so addresses from user-mode callers are
     probed as user memory. */
  KPROCESSOR_MODE mode = *(KPROCESSOR_MODE*)context;
  PMDL mdl;
  uint8_t* system;
  *handle = NULL;
  mdl = IoAllocateMdl((PVOID)(ULONG_PTR)callerAddress, length, FALSE, FALSE, NULL);
  if (mdl == NULL) return NULL;
  /* Write access is requested because the engine and the capabilities copy write into these
     buffers. */
  if (!ProbeAndLockGuarded(mdl, mode, IoWriteAccess)) {
    IoFreeMdl(mdl);
    return NULL;
  }
  /* This mapping can fail under low resources. The lock and the MDL are then undone in reverse
     order. */
  system = (uint8_t*)MmGetSystemAddressForMdlSafe(mdl, NormalPagePriority);
  if (system == NULL) {
    MmUnlockPages(mdl);
    IoFreeMdl(mdl);
    return NULL;
  }
  *handle = mdl;
  return system;
}

/* `ClearMdl`: unlock the pages and free the description, when there is one. */
static void ClearMdl(void* context, void* handle) {
  PMDL mdl = (PMDL)handle;
  (void)context;
  if (mdl == NULL) return;
  MmUnlockPages(mdl);
  IoFreeMdl(mdl);
}

/* ---- printer-port discovery ---- */

#if defined(ORVIK_DRIVER_MERRIN)
/* `GetPortBase`: the register address the system parallel-port driver reports. */
static uint32_t GetPortBase(void* context, uint32_t portNumber) {
  WCHAR name[] = L"\\Device\\ParallelPort0";
  UNICODE_STRING deviceName;
  PFILE_OBJECT file = NULL;
  PDEVICE_OBJECT device = NULL;
  PARALLEL_PORT_INFORMATION info;
  IO_STATUS_BLOCK ioStatus;
  KEVENT done;
  PIRP irp;
  NTSTATUS status;
  uint32_t base = 0;
  (void)context;
  if (portNumber < 1 || portNumber > PARALLEL_DRIVER_PORTS) return 0;
  /* Replaces the final digit: port 3 gives ParallelPort2. The index is size minus 2 because the
     array includes the terminating zero. */
  name[sizeof(name) / sizeof(name[0]) - 2] = (WCHAR)(L'0' + portNumber - 1);
  RtlInitUnicodeString(&deviceName, name);
  /* The reference is held on the file object and dropped at the end. The device pointer carries no
     reference of its own. */
  status = IoGetDeviceObjectPointer(&deviceName, FILE_READ_ATTRIBUTES, &file, &device);
  if (!NT_SUCCESS(status)) return 0;
  if (device != NULL) {
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    RtlZeroMemory(&info, sizeof(info));
    irp = IoBuildDeviceIoControlRequest(IOCTL_INTERNAL_GET_PARALLEL_PORT_INFO, device, NULL, 0, &info,
                                        sizeof(info), TRUE, &done, &ioStatus);
    if (irp != NULL) {
      status = IoCallDriver(device, irp);
      /* The IRP completes through the event. A pending result waits for it and then takes the
         status from the I/O status block. */
      if (status == STATUS_PENDING) {
        KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, NULL);
        status = ioStatus.Status;
      }
      /* Controller holds the port's register base. */
      if (NT_SUCCESS(status)) base = (uint32_t)(ULONG_PTR)info.Controller;
    }
  }
  if (file != NULL) ObDereferenceObject(file);
  return base;
}
#else
/* Kasdel and Purnam find ports from the hardware description alone. */
static uint32_t GetPortBase(void* context, uint32_t portNumber) {
  (void)context, (void)portNumber;
  return 0;
}
#endif

/* `PptConfigCallBack`: the start of each I/O-port range of the controller's configuration
   data; the last range listed wins. */
static NTSTATUS NTAPI PptConfigCallBack(PVOID context, PUNICODE_STRING path, INTERFACE_TYPE busType,
                                        ULONG busNumber, PKEY_VALUE_FULL_INFORMATION* busInformation,
                                        CONFIGURATION_TYPE controllerType, ULONG controllerNumber,
                                        PKEY_VALUE_FULL_INFORMATION* controllerInformation,
                                        CONFIGURATION_TYPE peripheralType, ULONG peripheralNumber,
                                        PKEY_VALUE_FULL_INFORMATION* peripheralInformation) {
  uint32_t* base = (uint32_t*)context;
  PKEY_VALUE_FULL_INFORMATION data;
  PCM_FULL_RESOURCE_DESCRIPTOR full;
  ULONG count, i, needed;
  (void)path, (void)busType, (void)busNumber, (void)busInformation, (void)controllerNumber;
  (void)peripheralType, (void)peripheralNumber, (void)peripheralInformation;
  if (controllerType != ParallelController) return STATUS_SUCCESS;
  data = controllerInformation[IoQueryDeviceConfigurationData];
  if (data == NULL || data->DataLength < sizeof(CM_FULL_RESOURCE_DESCRIPTOR)) return STATUS_SUCCESS;
  full = (PCM_FULL_RESOURCE_DESCRIPTOR)((PUCHAR)data + data->DataOffset);
  count = full->PartialResourceList.Count;
  needed = FIELD_OFFSET(CM_FULL_RESOURCE_DESCRIPTOR, PartialResourceList.PartialDescriptors) +
           count * sizeof(CM_PARTIAL_RESOURCE_DESCRIPTOR);
  /* The whole descriptor list must fit in the reported data before any entry is read. For example,
     a count of 2 needs the fixed header plus two partial descriptors. */
  if (count == 0 || needed > data->DataLength) return STATUS_SUCCESS;
  for (i = 0; i < count; ++i) {
    PCM_PARTIAL_RESOURCE_DESCRIPTOR d = &full->PartialResourceList.PartialDescriptors[i];
    /* Only the low 32 bits of the start are kept. */
    if (d->Type == CmResourceTypePort) *base = d->u.Port.Start.LowPart;
  }
  return STATUS_SUCCESS;
}

/* `FindPrinterPorts`: the parallel controller of the hardware description, on any bus. */
static uint32_t FindPrinterPorts(void* context, uint32_t controllerNumber) {
  uint32_t base = 0;
  INTERFACE_TYPE bus;
  CONFIGURATION_TYPE controller = ParallelController;
  ULONG number = controllerNumber;
  (void)context;
  /* Queries bus types 0 to 14 in turn. A later bus whose controller lists a port range overwrites
     the base found on an earlier one. */
  for (bus = (INTERFACE_TYPE)0; bus < (INTERFACE_TYPE)BUS_TYPES; bus = (INTERFACE_TYPE)(bus + 1)) {
    /* The number selects the n-th parallel controller on each bus. The callback skips entries that
       are not parallel controllers. */
    IoQueryDeviceDescription(&bus, NULL, &controller, &number, NULL, NULL, PptConfigCallBack, &base);
  }
  return base;
}

/* ---- port mutex ---- */

static void MutexAcquire(void* context) {
  ExAcquireFastMutex((PFAST_MUTEX)context);
}
static void MutexRelease(void* context) {
  ExReleaseFastMutex((PFAST_MUTEX)context);
}

/* Fills every seam afresh for each request. The zero fill leaves the port, clock and finder
   contexts null, and their functions ignore them. */
void KernelSeamsInit(OrvikDriverSeams* seams, KPROCESSOR_MODE* requestorMode, PFAST_MUTEX portMutex) {
  LARGE_INTEGER frequency;
  KeQueryPerformanceCounter(&frequency);
  RtlZeroMemory(seams, sizeof(*seams));
  seams->port.Read = PortRead;
  seams->port.Write = PortWrite;
  seams->clock.PaceNow = PerformanceNow;
  /* The pace clock runs on the performance counter for every driver; only the time-out clock
     depends on the build. */
  seams->clock.paceTicksPerSecond = (uint64_t)frequency.QuadPart;
#if ORVIK_TIMEOUT_ON_PERFORMANCE_COUNTER
  seams->clock.TimeoutNow = PerformanceNow;
  seams->clock.timeoutTicksPerSecond = (uint64_t)frequency.QuadPart;
#else
  seams->clock.TimeoutNow = SystemTimeNow;
  seams->clock.timeoutTicksPerSecond = SYSTEM_TIME_TICKS_PER_SECOND;
#endif
  seams->clock.StallUs = Stall;
  seams->clock.DelayUs = Delay;
  /* The buffer context points at CONTROL's local requestor mode, so these seams are valid only
     while that request runs. */
  seams->buffers.context = requestorMode;
  seams->buffers.Lock = LockBuffer;
  seams->buffers.Release = ClearMdl;
  seams->finder.ParallelDriverBase = GetPortBase;
  seams->finder.HardwareDescriptionBase = FindPrinterPorts;
  seams->mutex.context = portMutex;
  seams->mutex.Acquire = MutexAcquire;
  seams->mutex.Release = MutexRelease;
}
