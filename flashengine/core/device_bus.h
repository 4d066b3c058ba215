#pragma once
// The flash device's road to the chip: three I2C transfers to the device "SELA".
//
// The engine's bus link (VexLink) implements it over the register access library; the
// native tests implement it over the test bench's simulated bus.  Every call is exactly
// one transfer on the bus (one start ... stop), addressed to the chip's slave address,
// which the implementation knows; the byte sequences hold only the bytes after the
// address.  Results are FlashErrorNumbers.

#include <cstdint>
#include <vector>

namespace orvik::flash {

using ByteSeq = std::vector<std::uint8_t>;

class DeviceBus {
 public:
  virtual ~DeviceBus() = default;

  // One write transfer of `bytes`.
  //   0   every byte was acknowledged (the library reported all of them moved);
  //   17  fewer bytes moved than asked (not acknowledged, bus error): "Only %i bytes are
  //       written to the device" is the implementation's log line.
  // An empty sequence gives 0 at once and touches neither the bus nor the log.
  virtual std::int32_t Write(const ByteSeq& bytes) = 0;

  // One read transfer asking the chip for 16 bytes.
  //   0   `out` holds the n bytes that arrived (1 <= n <= 16), in REVERSE order: the last
  //       byte received is out[0].  n below 16 is not an error here; the caller checks.
  //   18  nothing arrived; `out` is not valid.
  virtual std::int32_t Read(ByteSeq& out) = 0;

  // One write transfer of `send`, a repeated start, then a read of `count` bytes.
  //   0   `out` holds the n bytes that arrived, reversed as for Read;
  //   18  nothing arrived; `out` is not valid.
  // An empty `send` is passed on as it is.
  virtual std::int32_t WriteRead(const ByteSeq& send, ByteSeq& out, std::int32_t count) = 0;
};

}  // namespace orvik::flash
