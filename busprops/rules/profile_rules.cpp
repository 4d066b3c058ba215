/*
 * Helpers for reading devices.cfg: they give the component's folder and run a read that retries
 * with larger buffers.
 */
#include "profile_rules.h"

#include <vector>

namespace orvik::busprops {

std::string AppPathWithSlash(const std::string& modulePath) {
  const size_t slash = modulePath.find_last_of("\\/");
  std::string folder = slash == std::string::npos ? std::string() : modulePath.substr(0, slash);
  // A module at a drive root, "C:\x.dll", leaves "C:". The backslash is put back here, and no
  // second one is added below.
  if (slash != std::string::npos && folder.size() == 2 && folder[1] == ':') folder += '\\';  // "C:\x.dll"
  const bool driveRoot = folder.size() == 3 && folder[2] == '\\';
  if (!driveRoot) folder += '\\';
  return folder;
}

std::string ReadGrowingText(const ProfileRead& read) {
  std::vector<char> buffer;
  size_t size = kFirstTextBuffer;
  size_t count = 0;
  for (;;) {
    buffer.assign(size, '\0');
    count = read(buffer.data(), size);
    if (count > size - 1) count = size - 1;
    // Example: a 300-character value gives 255 at size 256, so the next round uses size 512 and
    // gets 300.
    if (count != size - 1 || size + kTextBufferStep > kLargestTextBuffer) break;
    size += kTextBufferStep;
  }
  return std::string(buffer.data(), count);
}

}  // namespace orvik::busprops
