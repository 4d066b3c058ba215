/*
 * Drives the uploaded loader: EnsureLoader parses the variant's image if none is held and calls
 * StartLoader, which enters ISP mode on the scaler's slave, uploads, runs the loader and waits for
 * its 'l' on slave 0x37. Flash, Verify and BlankCheck then exchange messages through SendMessage
 * and WaitReply on that slave. The loaderPresent flag in the shared state decides whether
 * StartLoader uploads again, and BlankCheck selects the ISP slave again before it returns.
 */
#include "loader_channel.h"

#include <algorithm>

#include "ardo_result.h"
#include "isp_channel.h"

namespace orvik::extflash {

int LoaderChannel::SelectLoaderSlave() {
  return link_.SelectSlave(kLoaderSlave) != 0 ? kArdoParametersNotSet : kArdoOk;
}

int LoaderChannel::SendMessage(const LoaderMessage& message) {
  const int length = static_cast<int>(message.size());
  int writes = 0;
  bool moved = false;
  while (!moved && writes < kMessageWrites) {
    moved = link_.Write(message.data(), length) == length;
    ++writes;
  }
  // A message that took 255 or more writes is reported as a timeout, even when the last of them
  // moved.
  return writes >= kMessageWritesTooMany ? kArdoLoaderTimeout : kArdoOk;
}

int LoaderChannel::WaitReply(std::uint8_t* buffer, int length) {
  for (int looked = 0; looked < kReplyReads; ++looked) {
    // Reset before every read, so a stale 'r' from an earlier reply cannot pass as this one.
    buffer[0] = kLoaderNoReply;
    if (link_.Read(buffer, length) == length && buffer[0] == kLoaderReply) return kArdoOk;
  }
  buffer[0] = kLoaderNoReply;
  // After the 4095 failed looks, one more read is made and its first byte is overwritten, so the
  // caller never sees an 'r'.
  link_.Read(buffer, length);
  buffer[0] = kLoaderNoReply;
  return kArdoLoaderTimeout;
}

bool LoaderChannel::Upload() {
  const std::uint8_t reset = kIspUploadReset;
  bool moved = link_.Write(&reset, 1) == 1;
  LoaderMessage upload{kIspUpload};
  upload.insert(upload.end(), state_.loader.bytes.begin(), state_.loader.bytes.end());
  // Both writes are attempted; the result is true only when both moved all their bytes.
  moved =
      link_.Write(upload.data(), static_cast<int>(upload.size())) == static_cast<int>(upload.size()) && moved;
  return moved;
}

bool LoaderChannel::AwaitAlive(int reads) {
  for (int i = 0; i < reads; ++i) {
    std::uint8_t answer = 0;
    if (link_.Read(&answer, 1) == 1 && answer == kLoaderAlive) return true;
  }
  return false;
}

int LoaderChannel::StartLoader() {
  if (link_.SelectSlave(state_.IspSlave()) != 0) return kArdoParametersNotSet;
  IspChannel channel(link_, state_.ispKey);
  if (!channel.EnterIspMode()) return kArdoNoCommunication;
  bool uploadedNow = false;
  if (!state_.loaderPresent) {
    Upload();
    // Marked present before the loader has answered, so a silent first start leads the next call
    // to the re-upload path.
    state_.loaderPresent = true;
    uploadedNow = true;
  }
  channel.Send({kIspRunLoader});
  if (SelectLoaderSlave() != kArdoOk) return kArdoParametersNotSet;
  link_.Pause(kStartWaitMs);
  if (AwaitAlive(kAliveReads)) return kArdoOk;
  // A fresh upload that stays silent is not tried again.
  if (uploadedNow) return kArdoLoaderSilent;
  // An earlier upload that no longer answers: once more, without entering ISP mode again.
  if (link_.SelectSlave(state_.IspSlave()) != 0) return kArdoParametersNotSet;
  Upload();
  channel.Send({kIspRunLoader});
  if (SelectLoaderSlave() != kArdoOk) return kArdoParametersNotSet;
  return AwaitAlive(kAliveReadsAfterReupload) ? kArdoOk : kArdoLoaderSilent;
}

int LoaderChannel::EnsureLoader() {
  if (link_.SelectSlave(state_.IspSlave()) != 0) return kArdoParametersNotSet;
  // With an image already uploaded, parsing is skipped and the loader is only started.
  if (state_.loaderPresent) return StartLoader();
  const char* name = state_.variant == kVariantC   ? kLoaderResourceC
                     : state_.variant == kVariantM ? kLoaderResourceM
                                                   : nullptr;
  if (name == nullptr) return kArdoUnknownVariant;
  std::string text;
  if (!resources_.Text(name, text)) return kArdoLoaderImageUnusable;
  const int parsed = ParseLoaderImage(text, state_.loader);
  if (parsed != kArdoOk) return parsed;
  return StartLoader();
}

int LoaderChannel::Flash() {
  int result = EnsureLoader();
  if (result != kArdoOk) return result;
  // EnsureLoader may end with the ISP slave selected after a re-upload, so the loader slave is
  // chosen again.
  if (SelectLoaderSlave() != kArdoOk) return kArdoParametersNotSet;
  std::uint8_t reply[kBlockReplyLength] = {};
  if ((result = SendMessage(FlashTypeMessage(state_.addressingType))) != kArdoOk) return result;
  if ((result = WaitReply(reply, kTypeReplyLength)) != kArdoOk) return result;
  const HexImage& image = state_.image;
  std::uint32_t address = 0;
  std::uint32_t lastPrepared = 0;
  while (address <= image.highest) {
    const std::size_t length = BlockLength(image, address);
    lastPrepared = address;
    // A position where ten erased bytes begin is stepped over one byte at a time until a block can
    // start again.
    if (length == 0) {
      ++address;
      continue;
    }
    const LoaderMessage block = BlockMessage(address, &image.bytes[address], length);
    for (int sends = 1;; ++sends) {
      if ((result = SendMessage(block)) != kArdoOk) return result;
      if ((result = WaitReply(reply, kBlockReplyLength)) != kArdoOk) return result;
      if (reply[1] != 0) return kArdoProgramFailed;
      // A non-zero third byte means the block was taken; otherwise it is sent again, ten sends in
      // all before 111.
      if (reply[2] != 0) break;
      if (sends == kBlockSends) return kArdoVerifyFailed;
    }
    address += static_cast<std::uint32_t>(length);
    // Progress reports the first address after the block just sent.
    state_.ReportProgress(address);
  }
  // The end message names the start of the last block or skipped position, not the end of the
  // data.
  if ((result = SendMessage(EndOfDataMessage(lastPrepared))) != kArdoOk) return result;
  if ((result = WaitReply(reply, kBlockReplyLength)) != kArdoOk) return result;
  // The reply to the end of data carries the outcome of the last block.
  return reply[1] != 0 ? kArdoProgramFailed : kArdoOk;
}

int LoaderChannel::Verify() {
  int result = EnsureLoader();
  if (result != kArdoOk) return result;
  if (SelectLoaderSlave() != kArdoOk) return kArdoParametersNotSet;
  const HexImage& image = state_.image;
  std::uint8_t reply[kVerifyReadCount + 1];
  std::uint32_t address = 0;
  while (address <= image.highest) {
    if ((result = SendMessage(ReadMessage(address, kVerifyReadCount))) != kArdoOk) return result;
    if ((result = WaitReply(reply, kVerifyReadCount + 1)) != kArdoOk) return result;
    // The loader always returns 31 bytes; only those inside the image are compared, so with
    // highest 99 the reads start at 0, 31, 62 and 93 and the last compares 7.
    const std::uint32_t count = std::min<std::uint32_t>(kVerifyReadCount, image.highest - address + 1);
    for (std::uint32_t i = 0; i < count; ++i) {
      if (reply[1 + i] != image.bytes[address + i]) return kArdoVerifyFailed;
    }
    address += count;
    state_.ReportProgress(address);
  }
  return kArdoOk;
}

int LoaderChannel::BlankCheck(std::int32_t kilobytes) {
  int result = EnsureLoader();
  bool dataSeen = false;
  if (result == kArdoOk) {
    if (SelectLoaderSlave() != kArdoOk) return kArdoParametersNotSet;
    // Flash addresses are 24-bit: a larger size would never end.
    const std::int64_t limit = std::min<std::int64_t>(std::int64_t{kilobytes} * 1024, kLoaderAddressLimit);
    std::uint8_t reply[kBlankReadCount + 1];
    std::uint32_t address = 0;
    do {
      const LoaderMessage message = ReadMessage(address, kBlankReadCount);
      const int length = static_cast<int>(message.size());
      bool sent = false;
      for (int writes = 0; !sent && writes < kBlankReadWrites; ++writes) {
        sent = link_.Write(message.data(), length) == length;
      }
      if (!sent) {
        result = kArdoLoaderTimeout;
        break;
      }
      if ((result = WaitReply(reply, kBlankReadCount + 1)) != kArdoOk) break;
      for (int i = 0; i < kBlankReadCount; ++i) {
        if (reply[1 + i] != kErasedByte) dataSeen = true;
        // Progress advances byte by byte, and the whole read of 28 is counted even past the first
        // non-erased byte.
        ++address;
        state_.ReportProgress(address);
      }
    } while (!dataSeen && address <= limit);
  }
  // Runs whether or not the loader started, so the ISP slave is selected for the next call.
  if (link_.SelectSlave(state_.IspSlave()) != 0) return kArdoParametersNotSet;
  return dataSeen ? kArdoVerifyFailed : result;
}

}  // namespace orvik::extflash
