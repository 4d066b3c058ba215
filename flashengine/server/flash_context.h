#pragma once
// FlashContext: the engine state behind one COM object - the selected device type, the
// device object that does the work for it, and the bus link.  The interface classes ask
// it for the device object (OnDevice) and call the device operation there.  Results are
// FlashErrorNumbers (0 = no error).
//
// The context owns the device object and rebuilds it whenever a type is selected; the
// HEX file name survives a rebuild, the data read from the file does not.  A failed
// selection leaves type 0 and the old device object in place.

#include <cstdint>
#include <memory>
#include <string>

#include "device_host.h"
#include "flash_error_number.h"
#include "mcm_device.h"
#include "mcm_device_type.h"
#include "vex_link.h"

namespace orvik::flash {

class FlashContext : public DeviceHost {
 public:
  explicit FlashContext(McmDeviceType type = kMcmDeviceTypeDefault);
  virtual ~FlashContext();
  FlashContext(const FlashContext&) = delete;
  FlashContext& operator=(const FlashContext&) = delete;

  // --- selection and HEX file
  std::int32_t SetMcmType(McmDeviceType type, bool reparse);
  std::int32_t SetMcmTypeCore(McmDeviceType type);
  std::int32_t SetMirellType(std::int32_t mirellType);
  std::int32_t ParseHexFile();
  std::int32_t SelectHexFile(const std::string& name, bool removeAlways);
  std::int32_t CreateDumpFile(McmDeviceType type, const std::string& name);
  std::int32_t DelayDefaultGet(McmDeviceType type, std::int32_t activity, std::int16_t& delay,
                               std::int16_t& powerOfTen);

  // --- answers of the context
  bool IsInterfaceAllowed(int kind) const;
  McmDeviceFamily DeviceFamily() const { return McmDeviceFamilyOf(type_); }
  std::string McmTypeName() const { return McmDeviceTypeName(type_); }
  McmDeviceType Type() const { return type_; }
  // The message text of an error number; never fails (fallback text for unknown numbers).
  std::string GetErrorMessage(std::int32_t number) const;
  static const char* FileVersionGet() { return "4.1.0"; }

  // --- settings passed on
  std::int32_t EnableMessageBoxes(bool on) { return link_.EnableMessageBoxes(on); }
  std::int32_t MessageBoxesEnabled(std::int16_t& enabled) { return link_.MessageBoxesEnabled(enabled); }
  std::int32_t GetNextInterface(std::string& name) { return link_.GetNextInterface(name); }
  std::int32_t SetI2CConfiguration(const std::string& name, std::int32_t pcPort, std::int32_t kbit) {
    return link_.SetI2CConfiguration(name, pcPort, kbit);
  }
  std::int32_t SetLogging(std::int32_t level);
  std::int32_t WriteLogline(const std::string& text);
  std::int32_t SetProgressCallback(std::int32_t address);

  // --- device operations: the interface classes run each one on the device object of the
  // selected type, which `operation(McmDevice& device, const std::string& typeName)` is
  // given with the name text of that type.  Without a device object every device
  // operation answers 77 (kNotSupportedByDevice), here and nowhere else.
  template <class Operation>
  std::int32_t OnDevice(const Operation& operation) {
    McmDevice* device = device_.get();
    if (!device) return flash_error::kNotSupportedByDevice;
    return operation(*device, McmTypeName());
  }

  // --- DeviceHost: what the device object needs from its context
  DeviceBus& Bus() override { return link_; }
  void DelayMs(std::int32_t ms) override;
  std::uint8_t IspEntryCode(McmDeviceFamily family) override;

  VexLink& Link() { return link_; }

 private:
  VexLink link_;
  McmDeviceType type_ = kMcmDeviceTypeUndefined;
  std::unique_ptr<McmDevice> device_;
};

}  // namespace orvik::flash
