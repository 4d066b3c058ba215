/*
 * Builds the device test fixture: a simulated host of the chosen memory variant, a flash device
 * bound to it, and a generated HEX image. The logger is redirected into a captured list, and
 * progress reports are collected in a static vector. The constructor writes the image to a
 * temporary .hex file, parses it, then clears the bus log. The destructor unhooks the progress
 * callback and deletes the file. Transfers, GapNs and ChipHoldsImage read the bus log and the chip
 * memory back for assertions.
 */
#include <cstddef>
#include "device_rig.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

#include "progress_tracker.h"

namespace orvik::fixture {

namespace {
// A free function because the tracker takes a plain function pointer; it appends each percent to
// the static vector.
void ORVIK_PROGRESS_CALL RecordProgress(std::int32_t percent) {
  DeviceRig::Progress().push_back(percent);
}
}  // namespace

// SetSink returns the sink it replaced, kept so the destructor can restore it; log_ is DeviceRig's
// first member, so capture starts before host and device are built.
CapturedLog::CapturedLog() : previous_(flash::Logger::SetSink(this)) {
  flash::Logger::SetLevel(flash::kLogLevelDebug);
}
CapturedLog::~CapturedLog() {
  flash::Logger::SetLevel(flash::kLogLevelOff);
  flash::Logger::SetSink(previous_);
}
bool CapturedLog::Has(const std::string& line) const {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

const char* TypeNameOf(int memoryVariant) {
  switch (memoryVariant) {
    case 1:
      return "SELAIII_N1B_128";
    case 2:
      return "SELAIII_N1D_128";
    default:
      return "SELAIII_N1D_256";
  }
}

std::vector<int>& DeviceRig::Progress() {
  static std::vector<int> reports;
  return reports;
}

DeviceRig::DeviceRig(int memoryVariant, bool parse, std::uint32_t seed, int fillPercent)
    : host_(memoryVariant),
      device_(host_, host_.MakeReferenceMisrs()),
      image_(MakeHexImage(memoryVariant, seed, fillPercent)),
      typeName_(TypeNameOf(memoryVariant)) {
  device_.SetMemoryVariant(memoryVariant);
  device_.SetDelayVariant(2);
  flash::ProgressTracker::Instance().SetCallback(&RecordProgress);
  Progress().clear();
  if (parse) {
    char path[] = "/tmp/orvik-device-XXXXXX.hex";
    // mkstemps fills in XXXXXX and keeps the 4-character ".hex" suffix; the descriptor is closed
    // at once because the file is rewritten by path.
    int fd = mkstemps(path, 4);
    if (fd >= 0) close(fd);
    hexPath_ = path;
    WriteTextFile(hexPath_, image_.hexText);
    device_.SetHexFileName(hexPath_);
    parseResult_ = device_.ParseHexFile();
  } else {
    parseResult_ = device_.ParseHexFile();  // as the context does: builds the erased-state pages
  }
  // Clears the bus log so Transfers starts empty for each test.
  host_.BenchBus().ResetLog();
}

DeviceRig::~DeviceRig() {
  flash::ProgressTracker::Instance().SetCallback(nullptr);
  if (!hexPath_.empty()) std::remove(hexPath_.c_str());
}

std::vector<bench::LogEntry> DeviceRig::Transfers() const {
  std::vector<bench::LogEntry> out;
  for (const bench::LogEntry& e : host_.BenchBus().Log().Entries()) {
    if (e.kind != bench::TransferKind::kNote) out.push_back(e);
  }
  return out;
}

std::string DeviceRig::Hex(const std::vector<std::uint8_t>& bytes) {
  return bench::HexBytes(bytes);
}

std::uint64_t DeviceRig::GapNs(const bench::LogEntry& a, const bench::LogEntry& b) {
  const std::uint64_t end = a.startNs + a.durationNs;
  // Touching or overlapping transfers give 0 instead of a wrapped unsigned difference.
  return b.startNs > end ? b.startNs - end : 0;
}

bool DeviceRig::ChipHoldsImage(std::string* why, int sections) const {
  auto& chip = const_cast<SimHost&>(host_).Chip();
  for (int s = 0; s < sections; ++s) {
    const SectionBytes& sec = image_.section[s];
    std::vector<std::uint8_t> got(sec.bytes.size());
    // Section 2 lives in the "char" area and the others in "large"; a line is 16 bytes, so
    // firstLine * 16 is the byte offset.
    const std::string area = s == 2 ? "char" : "large";
    const std::size_t n = chip.ReadMemory(area, sec.firstLine * 16u, got.data(), got.size());
    if (n != got.size() || got != sec.bytes) {
      if (why) {
        std::size_t at = 0;
        while (at < n && got[at] == sec.bytes[at]) ++at;
        char buf[96];
        std::snprintf(buf, sizeof buf, "section %d differs at byte %zu (read %zu of %zu)", s, at, n,
                      sec.bytes.size());
        *why = buf;
      }
      return false;
    }
  }
  return true;
}

}  // namespace orvik::fixture
