/*
 * Derives the database directory and file from the path given to VexInitializeEx, with the
 * backslash as the only separator.
 */
#include "database_location.h"

namespace vexapi {

bool IsBareFileName(const std::string& path) {
  return path.size() <= 1 || path.find('\\', 1) == std::string::npos;
}

DatabaseLocation LocateDatabase(const std::string& path, bool isFile) {
  DatabaseLocation where;
  if (isFile) {
    where.file = path;
    // A path of one character or less counts as having no directory; "C:\x\devices.cfg" gives
    // directory "C:\x\".
    size_t slash = path.size() > 1 ? path.rfind('\\') : std::string::npos;
    if (slash != std::string::npos && slash >= 1)
      where.directory = path.substr(0, slash + 1);
    else
      where.directory = ".\\";  // only reached when the caller passed a bare name
    return where;
  }
  where.directory = path;
  // "C:\x" becomes "C:\x\" with file "C:\x\devices.cfg"; an empty path gives "\devices.cfg".
  if (where.directory.empty() || where.directory.back() != '\\') where.directory += '\\';
  where.file = where.directory + "devices.cfg";
  return where;
}

}  // namespace vexapi
