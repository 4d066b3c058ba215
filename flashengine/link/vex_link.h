#pragma once
// VexLink: the engine's only road to the I2C bus and to the register access library.
//
// Built with each engine context: loads "vexapi32.dll" by name and binds 19 exports,
// initialises the library with devices.cfg in the host program's directory, opens the
// device "SELA", and then writes any default entry of "SELA" that devices.cfg lacks (so
// defaults written now take effect the next time the library reads the database).
// No state is retried: a link that did not get that far stays as it is.
//
// Results are FlashErrorNumbers.  While the library is not bound no call reaches it: the
// bus operations give 17 (write) or 18 (reads), the other operations 75.  Each single
// bus call runs with the process raised to the high priority class, which is put back at
// once afterwards.  The link has no lock: its engine object's call lock serialises it.

#include <windows.h>

#include <cstdint>
#include <string>

#include "device_bus.h"
#include "device_database.h"
#include "vex_api.h"

namespace orvik::flash {

class VexLink : public DeviceBus {
 public:
  VexLink();
  // A database path of its own and another library file name (tests).
  VexLink(std::string databasePath, const char* libraryName);
  virtual ~VexLink();
  VexLink(const VexLink&) = delete;
  VexLink& operator=(const VexLink&) = delete;

  // DeviceBus: one transfer each to the device "SELA".
  std::int32_t Write(const ByteSeq& bytes) override;
  std::int32_t Read(ByteSeq& out) override;
  std::int32_t WriteRead(const ByteSeq& send, ByteSeq& out, std::int32_t count) override;

  // Bus parameters of "SELA" from an interface type text ("SingleMaster"), a PC port
  // 0..9 and a bit rate in kbit/s: 0, 19, 20, 26, 27, 28 (or 75 when not bound).
  std::int32_t SetI2CConfiguration(const std::string& interfaceName, std::int32_t pcPort, std::int32_t kbit);
  // Replaces `name` by the type text of the next installed interface (the first one for
  // an empty or unknown name): 0, or 29 with an empty name after the last one.
  std::int32_t GetNextInterface(std::string& name);
  // The library's error boxes of "SELA" on or off: 0.
  std::int32_t EnableMessageBoxes(bool on);
  std::int32_t MessageBoxesEnabled(std::int16_t& enabled);

  bool Loaded() const { return loaded_; }
  bool Initialised() const { return initialised_; }
  VexDeviceHandle Device() const { return device_; }
  const DeviceDatabase& Database() const { return database_; }

  // The largest transfers the library can carry (16-bit lengths).
  static constexpr std::int32_t kMaxWriteLength = 65535;
  static constexpr std::int32_t kMaxReadLength = 32767;

 private:
  void Construct(const char* libraryName);
  std::int32_t Load(const char* libraryName);
  std::int32_t Init();
  std::int32_t Unload();
  std::string ErrorText(std::int32_t code) const;
  std::string GuidOfInterface(const std::string& name) const;
  std::string InterfaceOfGuid(const std::string& guid) const;

  bool loaded_ = false;
  bool initialised_ = false;
  HMODULE module_ = nullptr;
  VexDeviceHandle device_ = 0;
  VexApi api_{};
  DeviceDatabase database_;
};

}  // namespace orvik::flash
