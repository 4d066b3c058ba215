#pragma once
// `FlashUtil`: the small conversions and services the whole engine shares.  Stateless:
// every member is static (the one error-log hook aside, which the engine's log installs).
//
// Portable: the byte and boolean texts, `HexToBytes`, `DirectoryOfPath`.  Windows only:
// `ExeDirectory` and `DelayMs`.
#include <cstdint>
#include <string>
#include <vector>

namespace orvik::flash {

class FlashUtil {
 public:
  using Bytes = std::vector<std::uint8_t>;
  // Receives the error lines of the utilities (the engine's log installs one; by default
  // they are dropped).
  using ErrorLog = void (*)(const std::string& line);

  static void SetErrorLog(ErrorLog log);

  // "TRUE" for exactly 1, "FALSE" for every other value.
  static const char* BoolText(std::int32_t value);

  // Two upper-case hex digits per byte, no separator: 0A FF -> "0AFF".
  static std::string BytesToHex(const Bytes& bytes);
  static std::string BytesToHex(const std::uint8_t* bytes, std::size_t count);
  // "%02X " per byte, the last one included: 0A FF -> "0A FF ".
  static std::string BytesToSpacedHex(const Bytes& bytes);
  static std::string BytesToSpacedHex(const std::uint8_t* bytes, std::size_t count);

  // Appends the bytes of a hex text (blanks removed first; either case) to `bytes`.
  // 0, or 13 when an odd number of characters remains or one of them is no hex digit; then
  // `bytes` stays as it was and the error line "Unable to convert string %s into ByteArray"
  // (the text without blanks) goes to the error log.
  static int HexToBytes(const std::string& text, Bytes& bytes);

  // The path up to (not including) its last backslash; "" for a path without one.
  static std::string DirectoryOfPath(const std::string& path);

#ifdef _WIN32
  // The directory of the running program's executable file, without a trailing backslash.
  static std::string ExeDirectory();
  // Busy-waits `ms` milliseconds on the performance counter and gives the whole
  // milliseconds counted; without a counter it sleeps and gives 0.  0 or less: at once.
  static std::int32_t DelayMs(std::int32_t ms);
#endif
};

}  // namespace orvik::flash
