#pragma once
// The scaler of a television board as the external-flash programming sees it over DDC/I2C:
//
//  - its ISP slave (7-bit 0x48..0x4B): entry by 0x05 + the four-byte key, then 0x15; a
//    scratch register 0xFF; flash access through the mode (0xA2), data (0xA3) and address
//    (0xA4..0xA6) registers after 0xA1; leave with 0xAF; the loader upload 0x20, 0x35 +
//    code bytes, and 0xF5 to start it;
//  - a detection device beside it (7-bit 0x38..0x3B, optional) that answers register 0;
//  - the parallel JEDEC flash chip on the scaler's external bus;
//  - the 8051 core that runs an uploaded loader, answering at 7-bit 0x37 (ScalerLoader).
//
// The three bus addresses are three BenchChip ports (scaler_ports.h) on one Scaler.
// One clock, `NowNs()`, drives the flash and the core: it follows the bus clock and runs
// ahead of it while the core works.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jedec_flash.h"
#include "scaler_loader.h"

namespace orvik::bench {

constexpr uint8_t kLoaderSlaveAddress = 0x37;
constexpr uint8_t kFirstIspSlaveAddress = 0x48, kLastIspSlaveAddress = 0x4B;
constexpr uint8_t kFirstDetectAddress = 0x38, kLastDetectAddress = 0x3B;
constexpr std::array<uint8_t, 4> kDefaultScalerIspKey{0x51, 0x5A, 0x49, 0x53};
constexpr size_t kScalerCodeBytes = 0x10000;
constexpr const char* kDefaultScalerFlash = "SST39VF020";

struct ScalerSettings {
  char variant = 'c';  // 'c' or 'm'
  std::array<uint8_t, 4> ispKey = kDefaultScalerIspKey;
  int detectAddress = -1;      // 7-bit address of the detection device, -1 none
  uint8_t detectByte = 'C';    // its register 0
  JedecFlashSettings flash;    // no family: kDefaultScalerFlash
  unsigned loaderLevel = 1;    // 1 behavioural, 2 the 8051 core
  uint64_t coreCycleNs = 250;  // one machine cycle of the core
};

// ISP slave command and register numbers.
enum ScalerIsp : uint8_t {
  kIspEnterKey = 0x05,
  kIspEnter = 0x15,
  kIspUploadOpen = 0x20,
  kIspUploadData = 0x35,
  kIspFlashAccess = 0xA1,
  kIspMode = 0xA2,
  kIspData = 0xA3,
  kIspAddressLow = 0xA4,
  kIspAddressMiddle = 0xA5,
  kIspAddressHigh = 0xA6,
  kIspLeave = 0xAF,
  kIspStartLoader = 0xF5,
  kIspScratch = 0xFF,
};
enum ScalerIspModeValue : uint8_t { kModeWriteStrobe = 1, kModeRead = 2, kModeIdle = 3 };

// What a Scaler changes as it runs, besides its memories and loader: all of it starts as
// declared here.
struct ScalerRunState {
  uint64_t nowNs_ = 0;

  // ISP slave state.
  bool isp_ = false;
  bool armed_ = false;        // 0x05 with the right key seen
  bool flashAccess_ = false;  // 0xA1 seen
  bool uploadOpen_ = false;   // 0x20 seen
  size_t uploadPointer_ = 0;
  std::vector<uint8_t> message_;
  bool messageOpen_ = false;
  bool keyMatches_ = false;
  unsigned pointer_ = kIspScratch;  // register the next byte goes to / the next read comes from
  uint8_t mode_ = kModeIdle;
  uint8_t data_ = 0xFF;
  std::array<uint8_t, 3> address_{};
  uint8_t scratch_ = 0;
  uint64_t refused_ = 0;
  std::string lastRefusal_;
  uint64_t strobes_ = 0;
  uint64_t uploads_ = 0;
  bool codeLoaded_ = false;
  bool loaderMute_ = false;

  // Detection device state.
  uint8_t detectPointer_ = 0;
  bool detectMessageStart_ = false;
};

class Scaler : private ScalerRunState {
 public:
  explicit Scaler(const ScalerSettings& settings);
  ~Scaler();

  const ScalerSettings& Settings() const { return settings_; }
  JedecFlash& Flash() { return flash_; }
  const JedecFlash& Flash() const { return flash_; }
  std::vector<uint8_t>& Code() { return code_; }
  ScalerLoader& Loader() { return *loader_; }

  // The scaler's clock.  Sync() brings it (and a running loader) up to a bus time.
  uint64_t NowNs() const { return nowNs_; }
  void Sync(uint64_t busNs);
  void AdvanceClock(uint64_t ns) { nowNs_ += ns; }
  void SetClock(uint64_t ns) {
    if (ns > nowNs_) nowNs_ = ns;
  }

  // ISP slave port.
  bool IspStart(bool read);
  bool IspWrite(uint8_t byte);
  uint8_t IspRead();
  void IspStop();

  // Detection device port.
  bool DetectStart(bool read);
  bool DetectWrite(uint8_t byte);
  uint8_t DetectRead();

  bool InIsp() const { return isp_; }
  // Code bytes were uploaded since power-on (the behavioural loader answers only then).
  bool CodeLoaded() const { return codeLoaded_; }
  // Bench fault: the loader slave's address is never acknowledged.
  bool LoaderMute() const { return loaderMute_; }
  bool FlashAccess() const { return flashAccess_; }
  std::string Info() const;
  size_t ReadMemory(const std::string& area, size_t offset, uint8_t* out, size_t length) const;
  size_t WriteMemory(const std::string& area, size_t offset, const uint8_t* data, size_t length);
  bool ArmStuck(const std::string& area, size_t offset, uint32_t mask, bool value);
  // "isp" 0/1; "reset" (power on again: ISP off, core held, code memory cleared, flash in
  // read mode); "loader-mute" 0/1 (the loader slave does not answer, whatever runs).
  bool SetState(const std::string& key, uint64_t value);
  // Back to exactly as the constructor left it: flash erased without stuck bits, code
  // memory cleared, loader as built, every register, counter and the clock at their start
  // (unlike "reset", a power-on, which keeps the flash and the ISP logic's registers).
  // The memories are kept, so this is much cheaper than building a new Scaler.
  void RestoreAsBuilt();

 private:
  bool AcceptFirst(uint8_t byte);
  bool AcceptRegister(uint8_t reg, uint8_t value);
  void EndMessage();
  uint32_t IspAddress() const {
    return uint32_t{address_[0]} | uint32_t{address_[1]} << 8 | uint32_t{address_[2]} << 16;
  }
  bool Refuse(const std::string& why);

  ScalerSettings settings_;
  JedecFlash flash_;
  std::vector<uint8_t> code_;
  std::unique_ptr<ScalerLoader> loader_;
};

}  // namespace orvik::bench
