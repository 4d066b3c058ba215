// Smoke test of the three drivers' frame under wine64 (their x86-64 build): the service
// loads, the DOS device opens, a request that finds no printer port answers status 4 with
// the whole block, a wrong control code and a short block are refused.
//
// Wine's ntoskrnl has no hardware description (IoQueryDeviceDescription is a stub) and
// answers IoGetDeviceObjectPointer with a stub device that must not be called, so the
// requests name printer port 9, which Merrin looks up in the hardware description only.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "bus_transfer_request.h"

namespace {

struct DriverCase {
  const char* file;
  const char* dosDevice;
  DWORD blockLength;
};

class LoadedDriver {
 public:
  explicit LoadedDriver(const DriverCase& c) {
    char path[MAX_PATH];
    GetFullPathNameA(c.file, MAX_PATH, path, nullptr);
    name_ = std::string("OrvikTest") + c.file;
    scm_ = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    if (scm_ == nullptr) return;
    service_ = CreateServiceA(scm_, name_.c_str(), name_.c_str(), SERVICE_ALL_ACCESS, SERVICE_KERNEL_DRIVER,
                              SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE, path, nullptr, nullptr, nullptr,
                              nullptr, nullptr);
    if (service_ == nullptr) service_ = OpenServiceA(scm_, name_.c_str(), SERVICE_ALL_ACCESS);
    if (service_ != nullptr) started_ = StartServiceA(service_, 0, nullptr) != 0;
  }
  ~LoadedDriver() {
    if (service_ != nullptr) {
      SERVICE_STATUS status;
      ControlService(service_, SERVICE_CONTROL_STOP, &status);
      DeleteService(service_);
      CloseServiceHandle(service_);
    }
    if (scm_ != nullptr) CloseServiceHandle(scm_);
  }
  bool Started() const { return started_; }

 private:
  std::string name_;
  SC_HANDLE scm_ = nullptr;
  SC_HANDLE service_ = nullptr;
  bool started_ = false;
};

class DriverLoad : public ::testing::TestWithParam<DriverCase> {};

TEST_P(DriverLoad, NoPrinterPortAnswersStatus4) {
  const DriverCase& c = GetParam();
  LoadedDriver driver(c);
  ASSERT_TRUE(driver.Started()) << GetLastError();
  std::string dos = std::string("\\\\.\\") + c.dosDevice;
  HANDLE device =
      CreateFileA(dos.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(device, INVALID_HANDLE_VALUE) << GetLastError();

  BusTransferRequest block = {};
  block.command = kBusCommandWrite;
  block.status = 0x1234;
  block.portNumber = 9;
  block.bitrate = 100000;
  block.length1 = 5;  // no buffer: becomes 0
  DWORD returned = 0;
  ASSERT_TRUE(DeviceIoControl(device, IOCTL_BUS_TRANSFER, &block, c.blockLength, &block, c.blockLength,
                              &returned, nullptr));
  EXPECT_EQ(returned, c.blockLength);
  EXPECT_EQ(block.status, 4u);
  EXPECT_EQ(block.portBase, 0u);
  EXPECT_EQ(block.length1, 0u);

  EXPECT_FALSE(DeviceIoControl(device, IOCTL_BUS_TRANSFER + 4, &block, c.blockLength, &block, c.blockLength,
                               &returned, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FUNCTION));
  EXPECT_FALSE(DeviceIoControl(device, IOCTL_BUS_TRANSFER, &block, c.blockLength - 1, &block,
                               c.blockLength - 1, &returned, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  CloseHandle(device);
}

INSTANTIATE_TEST_SUITE_P(Drivers, DriverLoad,
                         ::testing::Values(DriverCase{"Merrin.sys", "I2CSM", kBusBlockLengthSingleMaster},
                                           DriverCase{"Kasdel.sys", "I2CHL", kBusBlockLengthSingleMaster},
                                           DriverCase{"Purnam.sys", "I2CMM", kBusBlockLengthMultiMaster}),
                         [](const auto& info) { return std::string(info.param.dosDevice); });

}  // namespace
