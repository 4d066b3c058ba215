#pragma once
// Rules of the dialog's profile readers of devices.cfg: the folder of the component and
// the growing buffer of a text read.

#include <cstddef>
#include <functional>
#include <string>

namespace orvik::busprops {

// The folder of `modulePath` (the component's own file) with a trailing backslash, unless
// the folder is a drive root of three characters ending in a backslash ("C:\").
std::string AppPathWithSlash(const std::string& modulePath);

// One profile text read into a buffer of `size` characters (zero included), giving the
// profile functions' result: the count copied, size - 1 for a value cut short, size - 2
// for a key-name list cut short.
using ProfileRead = std::function<size_t(char* buffer, size_t size)>;

constexpr size_t kFirstTextBuffer = 256;
constexpr size_t kTextBufferStep = 256;
constexpr size_t kLargestTextBuffer = 32512;

// Reads with a buffer of 256 characters, and again with one 256 characters larger while
// the count equals the buffer size minus one, up to 32512 characters; when a larger one
// would be needed, the text read last is the result.  The result holds the count of
// characters given by the read (key-name lists keep their zero characters).  A cut
// key-name list never gives size - 1, so it is not read again: it comes back cut.
std::string ReadGrowingText(const ProfileRead& read);

}  // namespace orvik::busprops
