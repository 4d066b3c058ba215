// Exports of the library instance: life cycle, error texts, error-box switches, version,
// database path and entries, parent window, and the device handle by name.
#include <windows.h>

#include <cstring>
#include <string>

#include "api_instance.h"
#include "bus_lock.h"
#include "busmaster.h"
#include "device.h"
#include "device_database.h"
#include "device_lookup.h"
#include "error_box.h"
#include "fault_guard.h"
#include "ole_text.h"
#include "profile.h"
#include "result_codes.h"
#include "vexapi32.h"

using namespace orvik::regaccess;

namespace {

// GetVexMajorVersion and GetVexMinorVersion return these two constants unchanged, so the version
// reported here is 4.8.
constexpr short kMajorVersion = 4;
constexpr short kMinorVersion = 8;

// Tests whether the file exists and is readable by opening it and closing the handle at once. It
// shares read and write access, so a file that another process holds open for writing still counts
// as readable.
bool CanOpenForReading(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

// Turns a relative path into a full one based on the current directory. GetFullPathNameA returns 0
// on failure, or the required size when the buffer is too small, which is then at least sizeof
// full. In both cases the path comes back unchanged.
std::string FullPath(const std::string& path) {
  char full[MAX_PATH * 2];
  DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
  return n > 0 && n < sizeof full ? std::string(full, n) : path;
}

// The instance is reference counted. A call made while an instance exists only adds a reference
// and returns kNoError, and its arguments are ignored. Each successful call must be matched by one
// Free.
int Initialize(int showErrorBoxes, const char* pathArg) {
  if (ApiInstance* instance = CurrentInstance()) {
    instance->AddReference();
    return kNoError;
  }
  BusLock::CreateOnce();
  // A null path is treated as empty, and an empty path is never taken as a file, so LocateDatabase
  // alone then decides where the database is.
  std::string path = pathArg != nullptr ? pathArg : "";
  bool isFile = !path.empty() && CanOpenForReading(path);
  // A bare file name would send the profile functions to the Windows folder.
  if (isFile && IsBareFileName(path)) path = FullPath(path);
  DatabaseLocation where = LocateDatabase(path, isFile);
  auto* instance = new ApiInstance(showErrorBoxes, where.directory, where.file);
  SetCurrentInstance(instance);
  // When neither the given path nor the located file can be read, the new instance still stays
  // current. The caller gets kConfigurationMissing but must still call Free.
  if (isFile || CanOpenForReading(where.file)) return kNoError;
  ShowErrorBox("Could not open configurationfile: %s\n", pathArg != nullptr ? pathArg : "");
  return kConfigurationMissing;
}

// Release returns false while other references remain. Only the Free that matches the first
// Initialize clears and deletes the instance; without any instance it returns kNotInitialized.
int Free() {
  ApiInstance* instance = CurrentInstance();
  if (instance == nullptr) return kNotInitialized;
  if (!instance->Release()) return kNoError;
  // The current instance is cleared before the delete, so CurrentInstance never hands out the
  // deleted object.
  SetCurrentInstance(nullptr);
  delete instance;
  return kNoError;
}

}  // namespace

namespace orvik::regaccess {

// Returns null, and calls ShowErrorBox, both when no instance exists and when the instance knows
// no device for the handle.
CDevice* CheckDeviceHandle(VexDeviceHandle handle) {
  ApiInstance* instance = CurrentInstance();
  CDevice* device = instance != nullptr ? instance->DeviceOf(handle) : nullptr;
  if (device == nullptr) ShowErrorBox("Invalid device handle");
  return device;
}

// error must not be null, because it is written before anything else. A known name returns its
// existing handle. Otherwise CDevice::CreateByName builds the device and reports failure through
// *error, and a new device is registered, so a second call with the same name returns the same
// handle.
VexDeviceHandle DeviceHandleByName(const char* name, int* error) {
  *error = kNoError;
  ApiInstance* instance = CurrentInstance();
  if (instance == nullptr) {
    *error = kNotInitialized;
    return 0;
  }
  std::string key = name != nullptr ? name : "";
  if (CDevice* device = instance->FindDevice(key)) return instance->HandleOf(device);
  std::unique_ptr<CDevice> device = CDevice::CreateByName(*instance, key, error);
  if (!device) return 0;
  return instance->AddDevice(std::move(device));
}

// CurrentInstance is not null here whenever the handle is nonzero, because DeviceHandleByName
// returns 0 when no instance exists.
CDevice* DeviceByName(const char* name, int* error) {
  VexDeviceHandle handle = DeviceHandleByName(name, error);
  return handle != 0 ? CurrentInstance()->DeviceOf(handle) : nullptr;
}

}  // namespace orvik::regaccess

extern "C" {

// Does no work on attach or detach; the instance is created only by VexInitialize or
// VexInitializeEx.
BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
  return TRUE;
}

const char* WINAPI GetErrorText(int code) {
  return ErrorText(code);
}

// Gives the same text as GetErrorText, wrapped by OleText into a BSTR.
BSTR WINAPI VBGetErrorText(int code) {
  return OleText(ErrorText(code));
}

// The Ex and plain variants of initialize and free behave the same way.
int WINAPI VexInitializeEx(int showErrorBoxes, const char* path) {
  return Initialize(showErrorBoxes, path);
}
int WINAPI VexInitialize(int showErrorBoxes, const char* path) {
  return Initialize(showErrorBoxes, path);
}
int WINAPI VexFreeEx(void) {
  return Free();
}
int WINAPI VexFree(void) {
  return Free();
}

int WINAPI ReloadDatabase(void) {
  ApiInstance* instance = CurrentInstance();
  if (instance == nullptr) return kNotInitialized;
  instance->RebuildDevices();
  return kNoError;
}

// Walks the key names of the Devices section of the database file and resolves each one, creating
// the device if it is not loaded yet. Names that fail to resolve are skipped, and their errors are
// dropped.
void WINAPI VexLoadValues(void) {
  ApiInstance* instance = CurrentInstance();
  if (instance == nullptr) return;
  for (const std::string& name : ProfileKeys(instance->DatabaseFile(), "Devices")) {
    int error = 0;
    if (CDevice* device = DeviceByName(name.c_str(), &error)) device->LoadPersistency(nullptr, nullptr);
  }
}

void WINAPI VexSaveValues(void) {
  ApiInstance* instance = CurrentInstance();
  if (instance == nullptr) return;
  for (const std::string& name : ProfileKeys(instance->DatabaseFile(), "Devices")) {
    int error = 0;
    if (CDevice* device = DeviceByName(name.c_str(), &error)) device->SavePersistency(nullptr, nullptr);
  }
}

short WINAPI GetVexMajorVersion(void) {
  return kMajorVersion;
}
short WINAPI GetVexMinorVersion(void) {
  return kMinorVersion;
}

// The error-box switch belongs to the device's current busmaster. Without a busmaster the call
// does nothing.
void WINAPI MessageBoxOnErrors(VexDeviceHandle handle, int on) {
  CDevice* device = CheckDeviceHandle(handle);
  if (device != nullptr && device->GetCurrentBusmaster() != nullptr)
    device->GetCurrentBusmaster()->SetMessageBoxOnErrors(on);
}

// Returns 0 for an invalid handle or a missing busmaster, and a caller cannot tell this apart from
// a switch that is off.
int WINAPI GetMessageBoxOnErrors(VexDeviceHandle handle) {
  CDevice* device = CheckDeviceHandle(handle);
  if (device == nullptr || device->GetCurrentBusmaster() == nullptr) return 0;
  return device->GetCurrentBusmaster()->GetMessageBoxOnErrors();
}

// An unknown name yields handle 0, which CheckDeviceHandle then reports as invalid.
void WINAPI MsgBoxOnErrors(const char* deviceName, int on) {
  int error = 0;
  MessageBoxOnErrors(DeviceHandleByName(deviceName, &error), on);
}

void WINAPI VexSetParentWindow(HWND window) {
  if (ApiInstance* instance = CurrentInstance()) instance->SetParentWindow(window);
}

HWND WINAPI VexGetParentWindow(void) {
  ApiInstance* instance = CurrentInstance();
  return instance != nullptr ? instance->ParentWindow() : nullptr;
}

// A missing instance is reported before a null out-parameter is checked.
int WINAPI GetDatabasePath(const char** directory) {
  ApiInstance* instance = CurrentInstance();
  if (instance == nullptr) return kNotInitialized;
  if (directory == nullptr) return kInvalidParameter;
  *directory = instance->DatabaseDirectory().c_str();
  return kNoError;
}

BSTR WINAPI VBGetDatabasePath(void) {
  ApiInstance* instance = CurrentInstance();
  return OleText(instance != nullptr ? instance->DatabaseDirectory().c_str() : "");
}

const char* WINAPI GetDatabaseName(void) {
  ApiInstance* instance = CurrentInstance();
  return instance != nullptr ? instance->DatabaseFile().c_str() : nullptr;
}

// Returns the BOOL from WritePrivateProfileStringA. A null key deletes the whole section, and a
// null value deletes the key.
int WINAPI VexWriteAppString(const char* section, const char* key, const char* value) {
  ApiInstance* instance = CurrentInstance();
  if (instance == nullptr || section == nullptr) return 0;
  return WritePrivateProfileStringA(section, key, value, instance->DatabaseFile().c_str());
}

// The buffer is cleared before the instance is checked, so an uninitialized call still leaves an
// empty string. The result is the number of characters copied, without the terminator.
int WINAPI VexReadAppString(const char* section, const char* key, char* buffer, short size) {
  if (buffer == nullptr || size <= 1) return 0;
  buffer[0] = '\0';
  ApiInstance* instance = CurrentInstance();
  if (instance == nullptr || section == nullptr) return 0;
  return static_cast<int>(GetPrivateProfileStringA(section, key, "", buffer, static_cast<DWORD>(size),
                                                   instance->DatabaseFile().c_str()));
}

// Reads the file the caller names rather than the instance's database, so it works without
// initialization.
int WINAPI GetRegisterDevices(const char* databaseFile, char* buffer, int size) {
  if (databaseFile == nullptr || buffer == nullptr || size <= 1) return 0;
  // Key names, each ending in a zero, the list ending in one more zero, within size - 1.
  DWORD n =
      GetPrivateProfileStringA("Devices", nullptr, "", buffer, static_cast<DWORD>(size - 1), databaseFile);
  return static_cast<int>(n);
}

// A null error pointer returns 0 at once. If resolving the name faults, the write of
// kInvalidParameter is guarded too, because the error pointer itself may be the cause of the
// fault.
VexDeviceHandle WINAPI GetDeviceHandle(const char* deviceName, int* error) {
  if (error == nullptr) return 0;
  VexDeviceHandle handle = 0;
  if (!CatchFaults([&] { handle = DeviceHandleByName(deviceName, error); })) {
    CatchFaults([&] { *error = kInvalidParameter; });  // when the error variable can be written
    return 0;
  }
  return handle;
}

}  // extern "C"
