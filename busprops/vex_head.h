#pragma once
// The dialog's 8-bit profile readers of the devices.cfg that lies beside the component.

#include <cstdint>
#include <string>

namespace orvik::busprops {

// The component's own folder followed by "devices.cfg", computed on the first call of the
// thread and kept for the life of the thread.
const std::string& DevicesCfgPath();

// The value of `key` in `section` as a 16-bit integer (0 for a missing key or a text that
// is not a number).
std::int16_t ReadIniInt(const std::string& section, const std::string& key);

// The text of `key` in `section` (empty when missing).  A null key gives the section's key
// names, each followed by one zero character.
std::string ReadIniString(const std::string& section, const char* key);

}  // namespace orvik::busprops
