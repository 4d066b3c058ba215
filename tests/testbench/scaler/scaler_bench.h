/*
 * Builds a simulated bus from bench configuration text, or around an existing scaler, and drives
 * it as a flash programmer would. Direct reads and writes become ISP messages that send the mode
 * byte only when it changes and only the address bytes that differ from the cached ones, so
 * BeginFlashAccess must run before any direct access. Identify, ChipErase and ProgramByte build
 * JEDEC command sequences from these. The loader channel uploads an image, then exchanges
 * length-prefixed messages and polls for replies beginning 'r'.
 */
#pragma once
// A simulated bus built from bench configuration text, with a scaler on it, and a master
// that talks to the scaler the way the external-flash programming does: the ISP slave's
// direct channel (register cache included) and the loader messages.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "bench_builder.h"
#include "bench_config.h"
#include "i2c_bus.h"
#include "scaler_ports.h"

namespace orvik::bench::test {

constexpr uint8_t kIsp = 0x4B;
constexpr std::array<uint8_t, 4> kKey = kDefaultScalerIspKey;

class ScalerBench {
 public:
  explicit ScalerBench(const std::string& config) {
    BenchConfig c;
    std::string error;
    // A [Bus] section with the wire clock is prepended; parse or build errors are non-fatal test
    // failures, so the bench may be left partly built.
    EXPECT_TRUE(ParseBenchConfig("[Bus]\nClock=wire\n" + config, c, error)) << error;
    EXPECT_TRUE(BuildBench(c, bus, error)) << error;
  }

  // A new bus (the configuration's defaults) with the three ports of an existing scaler, its
  // ISP slave at kIsp.
  explicit ScalerBench(const std::shared_ptr<Scaler>& scaler) {
    // All three ports share one scaler; the detect port is attached only when the settings give it
    // a non-negative address.
    bus.Attach(kLoaderSlaveAddress, std::make_unique<ScalerPort>(scaler, ScalerPortKind::kLoader));
    if (scaler->Settings().detectAddress >= 0) {
      bus.Attach(static_cast<uint8_t>(scaler->Settings().detectAddress),
                 std::make_unique<ScalerPort>(scaler, ScalerPortKind::kDetect));
    }
    bus.Attach(kIsp, std::make_unique<ScalerPort>(scaler, ScalerPortKind::kIsp));
  }

  Scaler& ScalerAt(uint8_t address = kIsp) { return static_cast<ScalerPort*>(bus.Chip(address))->Owner(); }

  TransferResult Write(uint8_t address, std::vector<uint8_t> bytes) {
    TransferRequest r;
    r.address = address;
    r.write = std::move(bytes);
    return bus.Transfer(r);
  }
  TransferResult Read(uint8_t address, size_t n) {
    TransferRequest r;
    r.kind = TransferKind::kRead;
    r.address = address;
    r.readLength = n;
    return bus.Transfer(r);
  }
  TransferResult WriteRead(uint8_t address, std::vector<uint8_t> bytes, size_t n) {
    TransferRequest r;
    r.kind = TransferKind::kWriteRead;
    r.address = address;
    r.write = std::move(bytes);
    r.readLength = n;
    return bus.Transfer(r);
  }

  // Direct channel.
  bool EnterIsp(uint8_t address = kIsp) {
    std::vector<uint8_t> m{0x05};
    m.insert(m.end(), kKey.begin(), kKey.end());
    // Both writes are sent even if the first is not acknowledged; success needs both.
    const bool a = Write(address, m).Ok();
    const bool b = Write(address, {0x15}).Ok();
    return a && b;
  }
  void BeginFlashAccess(uint8_t address = kIsp) {
    isp_ = address;
    Write(isp_, {0xA1});
    // With the cached address and mode forgotten, the next direct access sends its mode byte and,
    // for any address below 0xFF0000, all three address bytes.
    cache_ = {0xFF, 0xFF, 0xFF};
    mode_ = 0xFF;
    DirectWrite(0, 0x00);
  }
  void LeaveIsp() { Write(isp_, {0xAF}); }
  void DirectWrite(uint32_t address, uint8_t value) {
    std::vector<uint8_t> m;
    // The first time, mode byte 3 and the value travel together; after that 0xA3 carries the value
    // alone.
    if (mode_ != 3) {
      m = {0xA2, 0x03, value};
      mode_ = 3;
    } else {
      m = {0xA3, value};
    }
    AppendAddress(address, m);
    Write(isp_, m);
    Write(isp_, {0xA2, 0x01});
    Write(isp_, {0xA2, 0x03});
  }
  uint8_t DirectRead(uint32_t address) {
    if (mode_ != 2) {
      Write(isp_, {0xA2, 0x02});
      mode_ = 2;
    }
    std::vector<uint8_t> m{0xA4};
    AppendAddress(address, m);
    // With an unchanged address, the 0xA4 message is left out entirely.
    if (m.size() > 1) Write(isp_, m);
    Write(isp_, {0xA3});
    const TransferResult r = Read(isp_, 1);
    return r.read.empty() ? 0 : r.read[0];
  }
  // The identification: the addressing type found (1..3), or 0 for an unknown chip.
  int Identify() {
    auto command = [&](uint32_t first, uint32_t second, uint8_t code) {
      DirectWrite(first, 0xAA);
      DirectWrite(second, 0x55);
      DirectWrite(first, code);
    };
    command(0x5555, 0x2AAA, 0x90);
    uint8_t maker = DirectRead(0), device = DirectRead(1);
    command(0x5555, 0x2AAA, 0xF0);
    // Maker 0x1F with device 0x07 or 0x08 reads byte 3 and chooses type 1 for 0x0F and type 2
    // otherwise.
    if (maker == 0x1F) {
      if (device == 0x07 || device == 0x08) {
        const uint8_t extra = DirectRead(3);
        DirectRead(0x3C002);
        return extra == 0x0F ? 1 : 2;
      }
      return device == 0xC1 || device == 0xC3 ? 1 : 2;
    }
    if (maker == 0xBF) return 2;
    // The 0xAAA/0x555 form gives type 3 for maker 0x01; then the 0x555/0x2AA form gives type 1 for
    // any of four maker codes, else 0. Each probe exits with 0xF0 in its own form.
    command(0xAAA, 0x555, 0x90);
    maker = DirectRead(0);
    DirectRead(2);
    command(0x555, 0x2AA, 0xF0);
    if (maker == 0x01) return 3;
    command(0x555, 0x2AA, 0x90);
    maker = DirectRead(0);
    DirectRead(1);
    command(0x555, 0x2AA, 0xF0);
    return maker == 0x01 || maker == 0x1F || maker == 0x20 || maker == 0xC2 ? 1 : 0;
  }
  static std::array<uint32_t, 2> CommandAddresses(int type) {
    static const std::array<uint32_t, 2> kForms[] = {{0x555, 0x2AA}, {0x5555, 0x2AAA}, {0xAAA, 0x555}};
    // Type must be 1 to 3: 1 is 0x555/0x2AA, 2 is 0x5555/0x2AAA, 3 is 0xAAA/0x555.
    return kForms[type - 1];
  }
  // Chip erase and data polling on address 0 as the library does; the reads it took, 0 on failure.
  unsigned ChipErase(int type, unsigned limit = 65535) {
    const auto a = CommandAddresses(type);
    for (uint8_t code : {0xAA, 0x55, 0x80, 0xAA, 0x55, 0x10}) {
      DirectWrite(code == 0x55 ? a[1] : a[0], code);
    }
    for (unsigned reads = 1; reads <= limit; ++reads) {
      if (DirectRead(0) == 0xFF) return reads;
    }
    return 0;
  }
  // Byte program with DQ7 polling as the library does.
  bool ProgramByte(int type, uint32_t address, uint8_t value) {
    const auto a = CommandAddresses(type);
    DirectWrite(a[0], 0xAA);
    DirectWrite(a[1], 0x55);
    DirectWrite(a[0], 0xA0);
    DirectWrite(address, value);
    uint8_t b = DirectRead(address);
    // Polls until DQ7 matches bit 7 of value, giving up at 4095 reads. E.g. 0x5A over 0xA5 reads
    // 0x00, whose bit 7 already matches, so the loop ends at once and all three compares below
    // fail.
    for (unsigned n = 1; ((b ^ value) & 0x80) != 0; ++n) {
      if (n >= 4095) return false;
      b = DirectRead(address);
    }
    return b == value || DirectRead(address) == value || DirectRead(address) == value;
  }

  // Loader channel.
  bool Upload(const std::vector<uint8_t>& image, uint8_t address = kIsp) {
    if (!EnterIsp(address)) return false;
    Write(address, {0x20});
    std::vector<uint8_t> m{0x35};
    m.insert(m.end(), image.begin(), image.end());
    return Write(address, m).Ok() && Write(address, {0xF5}).Ok();
  }
  static std::vector<uint8_t> Block(uint32_t address, const std::vector<uint8_t>& data, char command = 'f') {
    // The length byte counts the command, the three address bytes and the data, but not itself or
    // the check; e.g. Block(0x100, {1, 2, 3}) gives {7, 'f', 0, 1, 0, 1, 2, 3, 0}.
    std::vector<uint8_t> m{static_cast<uint8_t>(data.size() + 4), static_cast<uint8_t>(command),
                           static_cast<uint8_t>(address >> 16), static_cast<uint8_t>(address >> 8),
                           static_cast<uint8_t>(address)};
    uint8_t check = 0;
    for (uint8_t b : data) {
      m.push_back(b);
      check ^= b;
    }
    m.push_back(check);
    return m;
  }
  static std::vector<uint8_t> ReadMessage(uint32_t address, uint8_t count) {
    return {0x05,
            'r',
            static_cast<uint8_t>(address >> 16),
            static_cast<uint8_t>(address >> 8),
            static_cast<uint8_t>(address),
            count};
  }
  // Sends a message to the loader and polls for a reply of `length` bytes beginning "r".
  std::vector<uint8_t> Ask(const std::vector<uint8_t>& message, size_t length, unsigned polls = 4095) {
    if (!Write(kLoaderSlaveAddress, message).Ok()) return {};
    for (unsigned i = 0; i < polls; ++i) {
      const TransferResult r = Read(kLoaderSlaveAddress, length);
      // Reads that are not acknowledged, empty or missing the leading 'r' are retried; the first
      // matching one is returned as is.
      if (r.Ok() && !r.read.empty() && r.read[0] == 'r') return r.read;
    }
    return {};
  }
  std::vector<uint8_t> Flash(size_t offset, size_t length) {
    std::vector<uint8_t> out(length);
    out.resize(bus.Chip(kIsp)->ReadMemory("flash", offset, out.data(), length));
    return out;
  }

  I2cBus bus;

 private:
  void AppendAddress(uint32_t address, std::vector<uint8_t>& m) {
    const std::array<uint8_t, 3> a{static_cast<uint8_t>(address), static_cast<uint8_t>(address >> 8),
                                   static_cast<uint8_t>(address >> 16)};
    // Sends every byte from the lowest up to the highest changed one; e.g. with cache {0, 0, 0},
    // 0x000123 gives a = {0x23, 0x01, 0x00} and n = 2, so 0x23 and 0x01 go out.
    size_t n = a[2] != cache_[2] ? 3 : a[1] != cache_[1] ? 2 : a[0] != cache_[0] ? 1 : 0;
    for (size_t i = 0; i < n; ++i) {
      m.push_back(a[i]);
      cache_[i] = a[i];
    }
  }

  uint8_t isp_ = kIsp;
  // The low, middle and high address bytes as last sent.
  std::array<uint8_t, 3> cache_{0xFF, 0xFF, 0xFF};
  // The mode byte last sent, or 0xFF if none has been sent since BeginFlashAccess.
  uint8_t mode_ = 0xFF;
};

}  // namespace orvik::bench::test
