/* The device's DACL, applied right after the device is created: the device is opened only
   by System, Administrators and interactive users. */
#include <ntifs.h>

#include "kernel_seams.h"

/* Has the layout of a SID with two sub-authorities, so each constant can be passed as a PSID.
   Constants with one sub-authority leave the second word unused. */
typedef struct SidWithTwoSubAuthorities {
  UCHAR revision;
  UCHAR subAuthorityCount;
  UCHAR authority[6];
  ULONG subAuthority[2];
} SidWithTwoSubAuthorities;

#define NT_AUTHORITY \
  { 0, 0, 0, 0, 0, 5 }

/* The well-known SIDs S-1-5-18, S-1-5-32-544 and S-1-5-4: local system, built-in administrators
   and interactive users. */
static const SidWithTwoSubAuthorities kLocalSystem = {1, 1, NT_AUTHORITY, {18, 0}};
static const SidWithTwoSubAuthorities kAdministrators = {1, 2, NT_AUTHORITY, {32, 544}};
static const SidWithTwoSubAuthorities kInteractive = {1, 1, NT_AUTHORITY, {4, 0}};

#define ACL_BYTES 256

NTSTATUS RestrictDeviceAccess(PDEVICE_OBJECT device) {
  SECURITY_DESCRIPTOR descriptor;
  /* A ULONG array keeps the ACL DWORD-aligned as RtlCreateAcl requires, and 256 bytes hold the
     three ACEs. */
  ULONG aclBuffer[ACL_BYTES / sizeof(ULONG)];
  PACL acl = (PACL)aclBuffer;
  HANDLE handle;
  NTSTATUS status = RtlCreateSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
  if (NT_SUCCESS(status)) status = RtlCreateAcl(acl, sizeof(aclBuffer), ACL_REVISION);
  if (NT_SUCCESS(status))
    status = RtlAddAccessAllowedAce(acl, ACL_REVISION, GENERIC_ALL, (PSID)&kLocalSystem);
  if (NT_SUCCESS(status))
    status = RtlAddAccessAllowedAce(acl, ACL_REVISION, GENERIC_ALL, (PSID)&kAdministrators);
  if (NT_SUCCESS(status)) {
    /* Interactive users get read and write but not GENERIC_ALL, so they receive no right to change
       the DACL. */
    status = RtlAddAccessAllowedAce(acl, ACL_REVISION, GENERIC_READ | GENERIC_WRITE, (PSID)&kInteractive);
  }
  if (NT_SUCCESS(status)) status = RtlSetDaclSecurityDescriptor(&descriptor, TRUE, acl, FALSE);
  if (!NT_SUCCESS(status)) return status;
  /* A kernel handle with WRITE_DAC is needed to apply the descriptor. It is closed whether or not
     the set succeeds. */
  status = ObOpenObjectByPointer(device, OBJ_KERNEL_HANDLE, NULL, WRITE_DAC, NULL, KernelMode, &handle);
  if (!NT_SUCCESS(status)) return status;
  status = ZwSetSecurityObject(handle, DACL_SECURITY_INFORMATION, &descriptor);
  ZwClose(handle);
  return status;
}
