#pragma once
// Where the device database lies, from the path given to VexInitializeEx.
#include <string>

namespace vexapi {

struct DatabaseLocation {
  std::string directory;  // always ends with a backslash
  std::string file;       // full path of the database file
};

// `path` names the database file itself when `isFile` (it could be opened for reading):
// the directory is the path up to and including its last backslash.  Otherwise `path`
// names the directory and the file is "devices.cfg" in it.
// A file path without any backslash after its first character must be made absolute
// by the caller first (see IsBareFileName).
DatabaseLocation LocateDatabase(const std::string& path, bool isFile);

// True when `path` holds no backslash after its first character (a bare file name,
// which the profile functions would look up in the Windows folder).
bool IsBareFileName(const std::string& path);

}  // namespace vexapi
