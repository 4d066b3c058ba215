/*
 * Implements ScalerLink with vexapi32 calls on a device handle held by reference, the same handle
 * LibraryInstance owns. Each transfer passes the current handle and its lengths as short.
 * SelectSlave fetches the handle again and writes the device parameters back with a new slave
 * address, so later transfers go to that address. Pause sleeps, and PumpMessages keeps the host's
 * window responsive during long runs.
 */
#include "vex_scaler_link.h"

#include "device_parameters_io.h"

namespace orvik::extflash {

int VexScalerLink::Write(const std::uint8_t* data, int length) {
  // Lengths are passed as short, so callers keep them within the short range.
  return VexWrite(device_, data, static_cast<short>(length));
}

int VexScalerLink::Read(std::uint8_t* buffer, int length) {
  return VexRead(device_, buffer, static_cast<short>(length));
}

int VexScalerLink::ReadAfterRestart(const std::uint8_t* sub, int subLength, std::uint8_t* buffer,
                                    int length) {
  return VexReadAfterRestart(device_, sub, static_cast<short>(subLength), buffer, static_cast<short>(length));
}

int VexScalerLink::WriteAfterRestart(const std::uint8_t* sub, int subLength, const std::uint8_t* data,
                                     int length) {
  return VexWriteAfterRestart(device_, sub, static_cast<short>(subLength), data, static_cast<short>(length));
}

int VexScalerLink::SelectSlave(std::uint8_t address7) {
  int error = 0;
  // Assigns through the reference, so the library's module-wide handle changes too.
  device_ = GetDeviceHandle(kScalerDeviceName, &error);
  if (error != 0) return error;
  DeviceParameters record;
  int result = ReadDeviceParameters(device_, record);
  if (result == 0) {
    record.deviceAddress = address7;
    result = WriteDeviceParameters(device_, record);
  }
  // Released whether or not the read succeeded.
  ReleaseInterfaceGuid(record);
  return result;
}

void VexScalerLink::Pause(int milliseconds) {
  Sleep(static_cast<DWORD>(milliseconds));
}

bool VexScalerLink::PumpMessages() {
  MSG message;
  // Drains every message queued for this thread without blocking.
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Leave the quit request for the caller's own message loop.
      PostQuitMessage(static_cast<int>(message.wParam));
      // False tells the caller that a quit was requested; any messages behind it stay queued.
      return false;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return true;
}

}  // namespace orvik::extflash
