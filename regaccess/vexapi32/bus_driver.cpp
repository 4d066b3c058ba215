/*
 * Shared driver defaults plus transfer bookkeeping: every transfer sets a process-wide activity
 * flag that TakeBusActivity returns and clears.
 */
#include "bus_driver.h"

namespace orvik::regaccess {
namespace {
int32_t g_busActivity = 0;
}

BSTR CBusDriver::GetInterfaceGuid() {
  return SysAllocStringByteLen("", 0);
}

void CBusDriver::NoteTransfer(uint32_t libraryResult) {
  lastTransferFailed_ = libraryResult == 0 ? 1 : 0;
  g_busActivity = 1;
}

int TakeBusActivity() {
  int was = g_busActivity;
  g_busActivity = 0;
  return was;
}

}  // namespace orvik::regaccess
