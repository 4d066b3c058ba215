#pragma once
// What the library takes from its surroundings: the host program's directory, the ISP key
// setting of devices.cfg there, and the loader images among its own resources.
#include <string>

#include "isp_key.h"
#include "loader_channel.h"

namespace orvik::extflash {

// The full path of the process's executable file cut before its last backslash.
std::string HostDirectory();

// devices.cfg [ISP] ScalerIspKey of that directory: false when the setting is malformed.
bool ReadIspKeySetting(const std::string& hostDirectory, IspKey& key);

// Resources of type "HEX" of this library.
class ModuleLoaderResources : public LoaderResources {
 public:
  bool Text(const char* name, std::string& text) override;
};

}  // namespace orvik::extflash
