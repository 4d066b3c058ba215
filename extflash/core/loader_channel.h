#pragma once
// The loader channel: a small loader program uploaded into the scaler's 8051 core takes
// whole blocks over a message protocol on its own slave (0x37), programs the flash itself
// and reads it back.
#include <cstdint>
#include <string>

#include "library_state.h"
#include "loader_messages.h"
#include "scaler_link.h"

namespace orvik::extflash {

// Where the loader images come from: the HEX text of a named resource of the library.
class LoaderResources {
 public:
  virtual ~LoaderResources() = default;
  // False when there is no resource of that name.
  virtual bool Text(const char* name, std::string& text) = 0;
};

constexpr const char* kLoaderResourceC = "LoaderC";
constexpr const char* kLoaderResourceM = "LoaderMM";

constexpr int kStartWaitMs = 100;
constexpr int kAliveReads = 4095;
constexpr int kAliveReadsAfterReupload = 255;
constexpr int kMessageWrites = 256;
constexpr int kMessageWritesTooMany = 255;
constexpr int kReplyReads = 4095;
constexpr int kBlockSends = 10;
constexpr int kBlankReadWrites = 240;

class LoaderChannel {
 public:
  LoaderChannel(ScalerLink& link, LibraryState& state, LoaderResources& resources)
      : link_(link), state_(state), resources_(resources) {}

  // The three exports: flash (0, 101, 102, 103, 107..111), verify (0, 101, 102, 103,
  // 107, 108, 109, 111) and blank check of `kilobytes` (the same codes).
  int Flash();
  int Verify();
  int BlankCheck(std::int32_t kilobytes);

  // Selects the ISP slave and starts the loader, uploading the current variant's image
  // first when it is not present: 0, 101, 102, 103, 107 or 108.
  int EnsureLoader();
  int StartLoader();

  // 0, or 109 when 255 or more writes were made.
  int SendMessage(const LoaderMessage& message);
  // Reads the reply until a read succeeds with "r" first: 0, or 109 after 4095 reads
  // looked at (and one more made).
  int WaitReply(std::uint8_t* buffer, int length);

 private:
  bool Upload();
  bool AwaitAlive(int reads);
  int SelectLoaderSlave();

  ScalerLink& link_;
  LibraryState& state_;
  LoaderResources& resources_;
};

}  // namespace orvik::extflash
