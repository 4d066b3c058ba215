// The external-flash library's own host time for a whole 256 KB run on each channel,
// measured on its portable core over a link that answers at once (no bus, no chip model,
// no Wine), against the wire time those transfers take at 100 kbit/s.  Beside the Wine
// benchmark (bash bench/run --wine-extflash) it tells what of the road's overhead is the
// library's.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "direct_runs.h"
#include "isp_channel.h"
#include "library_state.h"
#include "loader_channel.h"

namespace {

using namespace orvik::extflash;

constexpr double kBitNs = 10000.0;  // 100 kbit/s
constexpr double kBusFreeNs = 4700.0;

// Answers every transfer at once: the ISP slave's data register reads the image at the
// address in its address registers (as a flash programmed with it would), the loader replies "r" with an
// acknowledge, and every read message's reply is the image.  It counts the wire time of each transfer.
class InstantLink : public ScalerLink {
 public:
  explicit InstantLink(const HexImage& image) : image_(image) {}
  int Write(const std::uint8_t* data, int length) override {
    Account(length);
    if (slave_ == kLoaderSlave) {
      lastCommand_ = data[1];
      if (lastCommand_ == 'r')
        readAddress_ = static_cast<std::uint32_t>(data[2] << 16 | data[3] << 8 | data[4]);
    } else {
      // Address bytes follow the data byte (0xA3 v, or 0xA2 0x03 v) or start at 0xA4.
      int from = length;
      if (data[0] == kIspAddress) from = 1;
      if (data[0] == kIspData) from = 2;
      if (data[0] == kIspMode && length > 2) from = 3;
      for (int i = from; i < length && i - from < 3; ++i) address_[i - from] = data[i];
    }
    return length;
  }
  int Read(std::uint8_t* buffer, int length) override {
    Account(length);
    if (slave_ != kLoaderSlave) {
      buffer[0] = image_.bytes[(address_[0] | address_[1] << 8 | address_[2] << 16) % kHexImageSize];
      return length;
    }
    if (lastCommand_ == 0) {
      buffer[0] = kLoaderAlive;
      return length;
    }
    buffer[0] = kLoaderReply;
    if (lastCommand_ == 'f') {
      buffer[1] = 0;
      buffer[2] = 1;
    } else {
      for (int i = 1; i < length; ++i) buffer[i] = image_.bytes[(readAddress_ + i - 1) % kHexImageSize];
    }
    return length;
  }
  int ReadAfterRestart(const std::uint8_t*, int, std::uint8_t*, int length) override { return length; }
  int WriteAfterRestart(const std::uint8_t*, int, const std::uint8_t*, int length) override { return length; }
  int SelectSlave(std::uint8_t address7) override {
    slave_ = address7;
    lastCommand_ = 0;
    return 0;
  }
  void Pause(int) override {}
  bool PumpMessages() override { return true; }

  double wireNs = 0;
  unsigned long transfers = 0;

 private:
  void Account(int bytes) {
    wireNs += (2 + 9.0 * (bytes + 1)) * kBitNs + kBusFreeNs;
    ++transfers;
  }
  const HexImage& image_;
  std::uint8_t slave_ = 0;
  std::uint8_t address_[3] = {};
  std::uint8_t lastCommand_ = 0;
  std::uint32_t readAddress_ = 0;
};

class OneLoader : public LoaderResources {
 public:
  bool Text(const char*, std::string& text) override {
    text = ":0400000002000000FA\r\n:00000001FF\r\n";
    return true;
  }
};

}  // namespace

int main() {
  LibraryState state;
  state.ddcDeviceId = 0x96;
  state.variant = kVariantC;
  for (std::uint32_t a = 0; a < kHexImageSize; ++a)
    state.image.bytes[a] = static_cast<std::uint8_t>((a * 13 + (a >> 8)) % 255);
  state.image.highest = kHexImageSize - 1;
  OneLoader resources;
  std::printf("External-flash core, 256 KB image, over a link that answers at once (100 kbit/s wire time)\n");
  std::printf("%-16s %10s %14s %12s %10s\n", "run", "transfers", "wire s", "host ms", "of wire");
  struct Run {
    const char* name;
    int (*fn)(ScalerLink&, LibraryState&, LoaderResources&);
  } runs[] = {
      {"loader flash",
       [](ScalerLink& l, LibraryState& s, LoaderResources& r) { return LoaderChannel(l, s, r).Flash(); }},
      {"loader verify",
       [](ScalerLink& l, LibraryState& s, LoaderResources& r) { return LoaderChannel(l, s, r).Verify(); }},
      {"direct flash", [](ScalerLink& l, LibraryState& s, LoaderResources&) { return FlashDirect(l, s); }},
      {"direct verify", [](ScalerLink& l, LibraryState& s, LoaderResources&) { return VerifyDirect(l, s); }},
  };
  int status = 0;
  for (const Run& run : runs) {
    InstantLink link(state.image);
    const auto t0 = std::chrono::steady_clock::now();
    const int result = run.fn(link, state, resources);
    const auto t1 = std::chrono::steady_clock::now();
    const double hostMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    std::printf("%-16s %10lu %14.1f %12.1f %9.3f%%%s\n", run.name, link.transfers, link.wireNs / 1e9, hostMs,
                100.0 * hostMs * 1e6 / link.wireNs, result == 0 ? "" : "  (run failed)");
    if (result != 0) status = 1;
  }
  return status;
}
