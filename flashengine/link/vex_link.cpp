/*
 * Loads the register access library, binds its exports and initialises it with the device
 * database, then carries bus transfers to the device. Construction loads the library and
 * initialises it only after a successful load, and it always writes the database defaults
 * afterwards. Destruction frees the library only when initialisation succeeded. Each transfer
 * checks `loaded_` first and runs its single library call inside a HighPriorityScope. Interface
 * type texts and GUIDs are converted into each other by walking the library's interface
 * enumeration, which is what GetNextInterface and SetI2CConfiguration rely on.
 */
#include "vex_link.h"
#include "flash_error_number.h"

#include <oleauto.h>

#include <algorithm>
#include <cstring>

#include "flash_util.h"
#include "logger.h"
#include "process_priority.h"
#include "i2c_configuration_rules.h"

namespace orvik::flash {

namespace {

constexpr const char* kLibraryName = "vexapi32.dll";
// Size of every text buffer handed to the library for GUIDs and type texts, and after each library
// fill the last byte is forced to zero.
constexpr size_t kTextBufferSize = 64;
// A plain read asks for at most this many bytes in one transfer.
constexpr std::int32_t kReadLength = 16;
// Installed interfaces are few; the bound only keeps a broken registry from looping.
constexpr int kMaxInterfaces = 4096;

std::string SpacedHex(const ByteSeq& bytes) {
  return FlashUtil::BytesToSpacedHex(bytes);
}

// The n bytes received, last one first.
void StoreReversed(const std::uint8_t* received, std::int32_t n, ByteSeq& out) {
  // Replaces all of `out`, so it ends with exactly n bytes, and for example the received bytes 01
  // 02 03 give 03 02 01.
  out.assign(received, received + n);
  std::reverse(out.begin(), out.end());
}

// Copies `text` into a zeroed 64-byte buffer (at most 63 characters).
void FillBuffer(char (&buffer)[kTextBufferSize], const std::string& text) {
  std::memset(buffer, 0, sizeof buffer);
  std::strncpy(buffer, text.c_str(), sizeof buffer - 1);
}

}  // namespace

VexLink::VexLink() {
  Construct(kLibraryName);
}

VexLink::VexLink(std::string databasePath, const char* libraryName) : database_(std::move(databasePath)) {
  Construct(libraryName);
}

// Init runs only after a successful load, but the defaults are written even when the library is
// missing or initialisation failed.
void VexLink::Construct(const char* libraryName) {
  if (Load(libraryName) == 0) Init();
  database_.EnsureDefaults();
}

VexLink::~VexLink() {
  if (initialised_) Unload();
}

std::int32_t VexLink::Load(const char* libraryName) {
  module_ = LoadLibraryA(libraryName);
  // Counts as loaded only when the module loads and all exports bind, and on a partial bind `api_`
  // keeps its empty slots.
  if (module_ && BindVexApi(module_, &api_)) {
    loaded_ = true;
    Logger::Log(kLogDetail, "vexapi32.dll is loaded.");
    return 0;
  }
  Logger::Log(kLogError, "Unable to load %s", kLibraryName);
  return flash_error::kVexNotLoaded;
}

std::string VexLink::ErrorText(std::int32_t code) const {
  // The library's null text becomes "", so the log lines always receive a string.
  const char* text = api_.GetErrorText(code);
  return text ? text : "";
}

std::int32_t VexLink::Init() {
  device_ = 0;
  Logger::Log(kLogDetail, "Loading VEX using the Device Database %s...", database_.Path().c_str());
  // The first argument 1 turns the library's error boxes on during initialisation.
  const std::int32_t rc = api_.VexInitializeEx(1, database_.Path().c_str());
  if (rc != 0) {
    Logger::Log(kLogError, "Loading VEX failed: %s", ErrorText(rc).c_str());
    // The library keeps its instance even when it cannot open the database; give it back.
    api_.VexFreeEx();
    return flash_error::kVexInitFailed;
  }
  // Set before the device is opened so that the destructor still frees the library when
  // GetDeviceHandle reports an error below.
  initialised_ = true;
  api_.VexLoadValues();
  Logger::Log(kLogDetail, "VEX is loaded succesfully.");
  std::int32_t error = 0;
  // The handle is stored even when `error` is set, and in that case the error boxes are not
  // switched on for the device.
  device_ = api_.GetDeviceHandle(database_.DeviceName(), &error);
  Logger::Log(kLogDetail, "Loading the device settings for %s", database_.DeviceName());
  if (error != 0) {
    Logger::Log(kLogError, "Error loading device settings for %s: %s", database_.DeviceName(),
                ErrorText(error).c_str());
    return flash_error::kDeviceSettingsFailed;
  }
  Logger::Log(kLogDetail, "Device settings loaded succesfully");
  api_.MessageBoxOnErrors(device_, 1);
  return 0;
}

std::int32_t VexLink::Unload() {
  Logger::Log(kLogDetail, "Unloading VEX...");
  const std::int32_t rc = api_.VexFreeEx();
  // Cleared whatever VexFreeEx returns, so the destructor never frees the library a second time.
  initialised_ = false;
  if (rc != 0) {
    Logger::Log(kLogError, "Unloading VEX failed: %s", ErrorText(rc).c_str());
    return flash_error::kVexFreeFailed;
  }
  Logger::Log(kLogDetail, "VEX is unloaded succesfully.");
  return 0;
}

std::int32_t VexLink::Write(const ByteSeq& bytes) {
  // An empty sequence succeeds with no bus call and no log line.
  if (bytes.empty()) return 0;
  Logger::Log(kLogDetail, "Writing ByteArray %s to device", SpacedHex(bytes).c_str());
  if (!loaded_) {
    Logger::Log(kLogError, "Only %i bytes are written to the device", 0);
    return flash_error::kBusWrite;
  }
  if (bytes.size() > static_cast<size_t>(kMaxWriteLength)) {
    Logger::Log(kLogError, "Unable to write %u bytes to the device in one transfer (at most %i).",
                static_cast<unsigned>(bytes.size()), kMaxWriteLength);
    return flash_error::kBusWrite;
  }
  // Example: 40000 bytes becomes -25536 as an int16, and the check after the call compares both
  // values as unsigned 16-bit, so lengths 32768 to 65535 still match.
  const auto length = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes.size()));
  std::int16_t written;
  {
    // The scope closes right after the call, so the logging that follows runs at the restored
    // priority.
    HighPriorityScope high;
    written = api_.VexWrite(device_, bytes.data(), length);
  }
  if (static_cast<std::uint16_t>(written) == static_cast<std::uint16_t>(length)) return 0;
  Logger::Log(kLogError, "Only %i bytes are written to the device", static_cast<int>(written));
  return flash_error::kBusWrite;
}

std::int32_t VexLink::Read(ByteSeq& out) {
  Logger::Log(kLogDetail, "Reading data from device...");
  std::uint8_t buffer[kReadLength] = {};
  std::int16_t n = 0;
  if (loaded_) {
    HighPriorityScope high;
    n = api_.VexRead(device_, buffer, static_cast<std::int16_t>(kReadLength));
  }
  // A failed read leaves 16 zero bytes in `out`, and a successful one replaces them with only the
  // bytes received, at most 16 of them.
  out.assign(kReadLength, 0);
  if (n <= 0) {
    Logger::Log(kLogError, "Error occured when reading data from the device");
    return flash_error::kBusRead;
  }
  StoreReversed(buffer, std::min<std::int32_t>(n, kReadLength), out);
  Logger::Log(kLogDetail, "Data read from the device: %s", SpacedHex(out).c_str());
  return 0;
}

std::int32_t VexLink::WriteRead(const ByteSeq& send, ByteSeq& out, std::int32_t count) {
  Logger::Log(kLogDetail, "Writing ByteArray %s to device", SpacedHex(send).c_str());
  Logger::Log(kLogDetail, "Reading data from device after restart...");
  // Both the count (1 to 32767) and the send length (at most 32767) must fit the library's signed
  // 16-bit lengths, and both error lines are logged before returning.
  if (count < 1 || count > kMaxReadLength || send.size() > static_cast<size_t>(kMaxReadLength)) {
    Logger::Log(kLogError, "Unable to read %i bytes after writing %u bytes in one transfer.", count,
                static_cast<unsigned>(send.size()));
    Logger::Log(kLogError, "Error occured when reading data from the device");
    return flash_error::kBusRead;
  }
  ByteSeq buffer(static_cast<size_t>(count), 0);
  std::int16_t n = 0;
  if (loaded_) {
    HighPriorityScope high;
    // An empty send is passed as a null subaddress with length 0.
    n = api_.VexReadAfterRestart(device_, send.empty() ? nullptr : send.data(),
                                 static_cast<std::int16_t>(send.size()), buffer.data(),
                                 static_cast<std::int16_t>(count));
  }
  // As in Read, a failure leaves `count` zero bytes in `out`, and success leaves only the received
  // bytes, reversed.
  out.assign(static_cast<size_t>(count), 0);
  if (n <= 0) {
    Logger::Log(kLogError, "Error occured when reading data from the device");
    return flash_error::kBusRead;
  }
  StoreReversed(buffer.data(), std::min<std::int32_t>(n, count), out);
  Logger::Log(kLogDetail, "Data read from the device: %s", SpacedHex(out).c_str());
  return 0;
}

std::string VexLink::GuidOfInterface(const std::string& name) const {
  std::string guid;
  if (!name.empty()) {
    char buffer[kTextBufferSize] = {};
    // The zeroed buffer makes the library return the first interface, and each call overwrites the
    // buffer with the next GUID, whose type text is then compared. The walk stops on a null
    // return, an empty GUID or after kMaxInterfaces steps.
    for (int i = 0; i < kMaxInterfaces; ++i) {
      if (!api_.GetNextInterface(buffer) || buffer[0] == '\0') {
        buffer[0] = '\0';
        break;
      }
      char type[kTextBufferSize] = {};
      api_.GetInterfaceTypeStr(buffer, type);
      type[kTextBufferSize - 1] = '\0';
      // The comparison is exact and case-sensitive, and when nothing matches the result stays "".
      if (name == type) {
        guid = buffer;
        break;
      }
    }
  }
  Logger::Log(kLogDetail, "Converted Interfacename %s into GUID %s", name.c_str(), guid.c_str());
  return guid;
}

std::string VexLink::InterfaceOfGuid(const std::string& guid) const {
  char type[kTextBufferSize] = {};
  if (!guid.empty()) {
    // An empty GUID is never passed to the library and converts to "".
    api_.GetInterfaceTypeStr(guid.c_str(), type);
    type[kTextBufferSize - 1] = '\0';
  }
  Logger::Log(kLogDetail, "Converted GUID %s into Interfacename %s", guid.c_str(), type);
  return type;
}

std::int32_t VexLink::GetNextInterface(std::string& name) {
  if (!loaded_) return flash_error::kVexNotLoaded;
  char buffer[kTextBufferSize];
  // An empty or unknown name gives an empty GUID, and from that the library's enumeration starts
  // at the first interface.
  FillBuffer(buffer, GuidOfInterface(name));
  // A null return is treated as the end, so the name comes back empty and the result is
  // kNoNextInterface.
  if (!api_.GetNextInterface(buffer)) buffer[0] = '\0';
  buffer[kTextBufferSize - 1] = '\0';
  name = InterfaceOfGuid(buffer);
  if (name.empty()) {
    Logger::Log(kLogDetail, "No Next Interface exist.");
    return flash_error::kNoNextInterface;
  }
  return 0;
}

std::int32_t VexLink::SetI2CConfiguration(const std::string& interfaceName, std::int32_t pcPort,
                                          std::int32_t kbit) {
  if (!loaded_) return flash_error::kVexNotLoaded;
  DeviceParameters saved;
  std::memset(&saved, 0, sizeof saved);
  std::int32_t result = 0;
  // A non-zero return means the current parameters were read, and they are kept both for restoring
  // after a failed set and for freeing their GUID string at the end.
  bool haveParameters = api_.GetDeviceParameters(device_, &saved) != 0;
  if (!haveParameters) {
    Logger::Log(kLogError, "Unable to retrieve the I2C Device paramaters");
  }
  DeviceParameters working = saved;
  std::string guid;

  // The order of the checks decides which error is reported: for example, port 12 with an unknown
  // interface gives the unsupported-port error.
  if (!IsPcPort(pcPort)) {
    Logger::Log(kLogError, "Unable to set the I2C Configuration using an unsupported PC Port: %i", pcPort);
    result = flash_error::kUnsupportedPcPort;
  } else if ((guid = GuidOfInterface(interfaceName)).empty()) {
    Logger::Log(kLogError, "Unable to set the I2C Configuration using an unsupported I2C Interface.");
    result = flash_error::kUnsupportedInterface;
  } else if (!haveParameters) {
    result = flash_error::kGetParametersFailed;
  } else if (!IsAllowedI2CCombination(interfaceName, pcPort, kbit)) {
    Logger::Log(kLogError,
                "The combination of Interface, PC Port and bitrate is invalid. (Interface: %s, PC Port: %i, "
                "Bitrate: %i",
                interfaceName.c_str(), pcPort, kbit);
    result = flash_error::kInvalidCombination;
  } else {
    // Example: 400 kbit/s is stored as 400000, and PC port 5 as printer port 2.
    working.bitrate = static_cast<std::uint32_t>(kbit) * 1000u;
    working.printerPort = static_cast<std::uint16_t>(PrinterPortOfPcPort(pcPort));
    // `working` points into `guid`, which lives until the function returns, while `saved` keeps
    // the string the library handed out.
    working.interfaceGuid = const_cast<char*>(guid.c_str());
    if (!api_.SetDeviceParameters(device_, &working)) {
      Logger::Log(kLogError, "Unable to set the new I2C Device Parameters");
      // Puts back the parameters read at the start after the new ones were refused.
      api_.SetDeviceParameters(device_, &saved);
      result = flash_error::kSetParametersFailed;
    }
  }
  if (result != 0) Logger::Log(kLogError, "Error setting the I2C Configuration");
  // The GUID text that GetDeviceParameters handed out is an OLE string the caller owns.
  if (haveParameters && saved.interfaceGuid) SysFreeString(reinterpret_cast<BSTR>(saved.interfaceGuid));
  return result;
}

std::int32_t VexLink::EnableMessageBoxes(bool on) {
  if (!loaded_) return flash_error::kVexNotLoaded;
  api_.MessageBoxOnErrors(device_, on ? 1 : 0);
  return 0;
}

std::int32_t VexLink::MessageBoxesEnabled(std::int16_t& enabled) {
  if (!loaded_) return flash_error::kVexNotLoaded;
  // The library's 32-bit answer is narrowed to 16 bits for the caller.
  enabled = static_cast<std::int16_t>(api_.GetMessageBoxOnErrors(device_));
  return 0;
}

}  // namespace orvik::flash
