#pragma once
// A flash device on the simulated bus with a fixture HEX file, the log captured and the
// progress reports recorded: the common ground of the device tests.

#include <cstdint>
#include <string>
#include <vector>

#include "fixture/hex_image.h"
#include "fixture/sim_host.h"
#include "flash_mcm_device.h"
#include "logger.h"

namespace orvik::fixture {

class CapturedLog : public flash::LogSink {
 public:
  CapturedLog();
  ~CapturedLog() override;
  void Write(const std::string& text) override { lines.push_back(text); }
  bool DebugLoggingAllowed() override { return true; }
  void Start() override {}
  bool ArchiveIfLarge() override { return false; }
  bool Has(const std::string& line) const;
  std::vector<std::string> lines;

 private:
  flash::LogSink* previous_;
};

// Name texts of one device type per memory variant.
const char* TypeNameOf(int memoryVariant);

class DeviceRig {
 public:
  // A chip of the memory variant and a device with delay variant 2; with `parse` the
  // fixture image is written to a file and parsed.
  explicit DeviceRig(int memoryVariant, bool parse = true, std::uint32_t seed = 7, int fillPercent = 30);
  ~DeviceRig();

  flash::FlashMcmDevice& Device() { return device_; }
  SimHost& Host() { return host_; }
  const HexImage& Image() const { return image_; }
  const std::string& TypeName() const { return typeName_; }
  CapturedLog& Log() { return log_; }
  int ParseResult() const { return parseResult_; }

  // The transfers since the last ResetLog, notes left out.
  std::vector<bench::LogEntry> Transfers() const;
  // Written bytes of a transfer as "A5", "4400" (upper-case hex without blanks).
  static std::string Hex(const std::vector<std::uint8_t>& bytes);
  // Virtual time between the end of transfer `a` and the start of transfer `b`, in ns.
  static std::uint64_t GapNs(const bench::LogEntry& a, const bench::LogEntry& b);
  void ResetLog() { host_.BenchBus().ResetLog(); }
  // Progress reports since the last ResetProgress.
  static std::vector<int>& Progress();
  // Whether the chip's memory equals the image (each section at its lines).
  bool ChipHoldsImage(std::string* why = nullptr, int sections = 4) const;

 private:
  CapturedLog log_;
  SimHost host_;
  flash::FlashMcmDevice device_;
  HexImage image_;
  std::string typeName_;
  std::string hexPath_;
  int parseResult_ = -1;
};

}  // namespace orvik::fixture
