#pragma once
// The registry of installed bus interfaces: local machine "Software\Dravina\I2C Drivers",
// one subkey per interface GUID whose default value is the interface type text.
#include <windows.h>
#include <oleauto.h>

#include <string>

namespace orvik::regaccess {

extern const char kInterfacesKey[];  // "Software\Dravina\I2C Drivers"

// The value's text (at most 259 characters) as a new 8-bit OLE string; null when the key
// or value cannot be read.  `value` null: the default value.
BSTR ReadRegistryString(const std::string& keyPath, const char* value);
// Index of the subkey named exactly `guid`, or -1 (also when the key is missing).
int FindInterfaceIndex(const char* guid);
// Name of the subkey at `index` as a new OLE string; empty when there is none.
BSTR EnumInterfaceAt(int index);
// Creates (or opens) the subkey `guid` and sets its default value to `typeText`; 1 or 0.
int WriteInterfaceKey(const char* typeText, const char* guid);
// The three built-in interfaces (SingleMaster, MultiMaster, Hardwareless); 1 when all
// three were written.
int RegisterInterfaceGuids();

}  // namespace orvik::regaccess
