// FlashUtil: the directory part of a path (portable).
#include "flash_util.h"

namespace orvik::flash {

std::string FlashUtil::DirectoryOfPath(const std::string& path) {
  const std::size_t backslash = path.find_last_of('\\');
  return backslash == std::string::npos ? std::string() : path.substr(0, backslash);
}

}  // namespace orvik::flash
