/*
 * Maps between the three built-in bus interface numbers and their GUID texts through one fixed
 * table, searched by number or by GUID.
 */
#include "interface_guids.h"

#include <cstring>

namespace orvik::regaccess {

const BuiltInInterface kBuiltInInterfaces[3] = {
    {kHardwareless, "Hardwareless", "{9C6B80A0-61ED-11d2-A07C-0000F68A2A09}"},
    {kSingleMaster, "SingleMaster", "{9C6B80A1-61ED-11d2-A07C-0000F68A2A09}"},
    {kMultiMaster, "MultiMaster", "{00DA5BA0-2540-11d1-8110-00400534438D}"},
};

// Number 2 and every number outside 1..3 (0 or 7, for example) share the SingleMaster row.
const char* InterfaceGuidOf(int number) {
  if (number == kHardwareless) return kBuiltInInterfaces[0].guid;
  if (number == kMultiMaster) return kBuiltInInterfaces[2].guid;
  return kBuiltInInterfaces[1].guid;
}

int InterfaceNumberOf(const char* guid) {
  if (guid == nullptr) return kNoInterface;
  for (const BuiltInInterface& row : kBuiltInInterfaces)
    if (std::strcmp(row.guid, guid) == 0) return row.number;
  return kNoInterface;
}

}  // namespace orvik::regaccess
