// `DoIO`: one request block from the caller through buffer locking, port discovery and
// the engine run under the port mutex, to the translated status.
#include "driver_frame.h"
#include "multimaster/trnscv.h"
#include "port_discovery.h"
#include "request_limits.h"
#include "singlemaster/dual_sm.h"

namespace orvik::drivers {

namespace {

// One of the caller's buffers, locked for the length of the request.
struct LockedBuffer {
  // The system address of the locked bytes. It is null when the block has no bytes for this buffer
  // or when locking failed.
  uint8_t* data = nullptr;
  // The handle that Lock gave back and that Release takes. Null means there is nothing to release.
  void* handle = nullptr;
};

// Carries one block through Run. It holds references to the caller's profile, seams and block, so
// it must not outlive the DoIO call that builds it.
class Request {
 public:
  Request(const OrvikDriverProfile& profile, const OrvikDriverSeams& seams, BusTransferRequest& block)
      : profile_(profile), seams_(seams), block_(block) {}

  void Run();

 private:
  bool IsKnownCommand() const;
  bool IsAcceptable() const;
  bool IsExtraIo() const;
  bool ClearsFirstBytes() const;
  bool LockBuffers();
  void ReleaseBuffers();
  void SwapBuffers();
  void CopyCapabilities();
  uint16_t RunSingleMaster(uint32_t operation, uint8_t* second);
  uint16_t RunMultiMaster(uint8_t operation, uint8_t* second);
  void RunEngine();

  const OrvikDriverProfile& profile_;
  const OrvikDriverSeams& seams_;
  BusTransferRequest& block_;
  // The printer-port base that the engine drives. It stays 0 when discovery finds nothing or when
  // a given base is not recognised as a printer port.
  uint32_t base_ = 0;
  LockedBuffer first_;
  LockedBuffer second_;
};

bool IsSpecial(uint32_t command) {
  return (command & kBusCommandSpecialBit) != 0;
}

// Covers read, write, capabilities and any command with bit 15 set. For any other command, Run
// returns and leaves the block's status as the caller sent it.
bool Request::IsKnownCommand() const {
  uint32_t c = block_.command;
  return c == kBusCommandRead || c == kBusCommandWrite || c == kBusCommandCapabilities || IsSpecial(c);
}

bool Request::IsExtraIo() const {
  return profile_.engine == kEngineSingleMaster &&
         (block_.command == kBusCommandExtraInput || block_.command == kBusCommandExtraOutput);
}

// Commands with bit 15 set other than the extra I/O lines (the trace, or a plain read).
bool Request::ClearsFirstBytes() const {
  return IsSpecial(block_.command) && !IsExtraIo();
}

// Refusals of blocks that would reach beyond the caller's buffers or what the hardware
// carries, or hold the port for too long.  The limits are those of bus transfers: the
// capabilities command moves no bus data, and the multimaster trace sends neither an
// address nor byte counts (it keeps its report within 256 bytes by itself).
bool Request::IsAcceptable() const {
  uint32_t c = block_.command;
  if (c == kBusCommandCapabilities) return true;
  if (profile_.engine == kEngineSingleMaster) {
    if (block_.length1 > kMaxSingleMasterLength || block_.length2 > kMaxSingleMasterLength) return false;
    // The extra I/O lines move their value through the first buffer, so an empty first buffer is
    // refused.
    if (IsExtraIo() && block_.length1 == 0) return false;
    return true;
  }
  if (IsSpecial(c)) {
    // For example, length1 = 10 and length2 = 3 checks 3 bytes, because the multimaster profile
    // swaps combined buffers before the trace runs.
    uint32_t parameterBytes =
        block_.length2 > 0 ? block_.length2 : block_.length1;  // first buffer after the swap
    return parameterBytes >= kTraceParameterBytes;
  }
  if (block_.length1 > kMaxMultiMasterCount || block_.length2 > kMaxMultiMasterCount) return false;
  // The address is shifted left one place before it reaches the adapter, so it is checked here
  // against the multimaster limit.
  return block_.slaveAddress <= kMaxMultiMasterAddress;
}

// Locks each buffer with a non-zero length. If the second lock fails, the first stays recorded so
// that the caller's ReleaseBuffers can give it back.
bool Request::LockBuffers() {
  const OrvikBufferView& view = seams_.buffers;
  if (block_.length1 > 0) {
    first_.data = view.Lock(view.context, block_.buffer1, block_.length1, &first_.handle);
    if (first_.data == nullptr) return false;
  }
  if (block_.length2 > 0) {
    second_.data = view.Lock(view.context, block_.buffer2, block_.length2, &second_.handle);
    if (second_.data == nullptr) return false;
  }
  return true;
}

// Releases by handle and then resets both records, so a second call does nothing.
void Request::ReleaseBuffers() {
  const OrvikBufferView& view = seams_.buffers;
  if (first_.handle != nullptr) view.Release(view.context, first_.handle);
  if (second_.handle != nullptr) view.Release(view.context, second_.handle);
  first_ = LockedBuffer();
  second_ = LockedBuffer();
}

// Exchanges the locked buffers together with the block's addresses and lengths. The lengths the
// engine writes back therefore land in the swapped fields, and the block goes back to the caller
// in that order.
void Request::SwapBuffers() {
  LockedBuffer buffer = first_;
  first_ = second_;
  second_ = buffer;
  uint32_t address = block_.buffer1, length = block_.length1;
  block_.buffer1 = block_.buffer2;
  block_.length1 = block_.length2;
  block_.buffer2 = address;
  block_.length2 = length;
}

// Writes the nine profile words little-endian. For example, Merrin's word 2, 400000 = 0x00061A80,
// lands as bytes 80 1A 06 00 at offsets 8 to 11. A first buffer under 36 bytes gets nothing and a
// returned length of 0.
void Request::CopyCapabilities() {
  if (block_.length1 < kMMCapsBytes) {
    block_.length1 = 0;
    return;
  }
  for (unsigned w = 0; w < kMMCapsWords; ++w) {
    uint32_t value = profile_.capabilities.word[w];
    for (unsigned b = 0; b < 4; ++b) first_.data[4 * w + b] = static_cast<uint8_t>(value >> (8 * b));
  }
  block_.length1 = kMMCapsBytes;
}

// The extra I/O operations run at 100000 bit/s with address 0, whatever the block asks. The
// stretch time-out is capped. Kasdel selects the second wiring and every other driver the first.
// The engine receives the block's lengths by address.
uint16_t Request::RunSingleMaster(uint32_t operation, uint8_t* second) {
  uint32_t bitrate = block_.bitrate;
  uint16_t address = block_.slaveAddress;
  if (operation == kSmOpExtraInput || operation == kSmOpExtraOutput) {
    bitrate = 100000;
    address = 0;
  }
  uint32_t timeout =
      block_.stretchTimeout < kMaxStretchTimeoutMs ? block_.stretchTimeout : kMaxStretchTimeoutMs;
  OrvikSmWiring wiring = profile_.driver == kDriverKasdel ? kSmWiringSecond : kSmWiringFirst;
  uint16_t status = 0;
  DualSM_Execute(&seams_.port, &seams_.clock, wiring, static_cast<uint16_t>(base_), operation, bitrate,
                 address, &block_.length1, &block_.length2, first_.data, second, &status, timeout);
  return status;
}

// Puts the speed index in the high four bits and the operation in the low four. For example,
// operation 3 with index 2 gives 0x23, and slave address 0x50 is sent as 0xA0.
uint16_t Request::RunMultiMaster(uint8_t operation, uint8_t* second) {
  uint8_t speed = OrvikMmSpeedIndex(block_.bitrate);
  uint8_t address = static_cast<uint8_t>(block_.slaveAddress << 1);
  uint16_t status = 0;
  TRNSCV(&seams_.port, &seams_.clock, static_cast<uint16_t>(base_),
         static_cast<uint8_t>(operation | speed << 4), address, &block_.length1, &block_.length2, first_.data,
         second, &status);
  return status;
}

void Request::RunEngine() {
  uint32_t c = block_.command;
  bool combined = block_.length2 > 0;
  // Without a second buffer, the engine gets the first buffer in both places.
  uint8_t* second = combined ? second_.data : first_.data;
  const OrvikPortMutex& mutex = seams_.mutex;
  uint16_t status = 0;
  if (profile_.engine == kEngineSingleMaster) {
    // A command that matches none of the cases below runs as the check operation, for example
    // capabilities on a single-master driver that has a port.
    uint32_t operation = kSmOpCheck;
    if (c == kBusCommandRead) operation = combined ? kSmOpCombinedRead : kSmOpRead;
    if (c == kBusCommandWrite) operation = combined ? kSmOpCombinedWrite : kSmOpWrite;
    if (c == kBusCommandExtraInput) operation = kSmOpExtraInput;
    if (c == kBusCommandExtraOutput) operation = kSmOpExtraOutput;
    if (ClearsFirstBytes()) operation = kSmOpRead;
    // Only the engine run holds the port mutex; discovery, checks and locking all happen before it
    // is taken.
    mutex.Acquire(mutex.context);
    status = RunSingleMaster(operation, second);
    mutex.Release(mutex.context);
  } else {
    // Capabilities, the only command left that is not read, write or bit-15, keeps the
    // capabilities code.
    uint8_t operation = kMmCodeCapabilities;
    if (c == kBusCommandRead) operation = combined ? kMmCodeCombinedRead : kMmCodeRead;
    if (c == kBusCommandWrite) operation = combined ? kMmCodeCombinedWrite : kMmCodeWrite;
    if (IsSpecial(c)) operation = kMmCodeTrace;
    mutex.Acquire(mutex.context);
    status = RunMultiMaster(operation, second);
    mutex.Release(mutex.context);
  }
  // Every engine run ends here with a translated status, while the earlier refusals set theirs
  // untranslated.
  block_.status = TranslateErrorCode(profile_.engine, status);
}

void Request::Run() {
  // A null address drops its length, so the checks, locking and the engine all treat that buffer
  // as absent.
  if (block_.buffer1 == 0) block_.length1 = 0;
  if (block_.buffer2 == 0) block_.length2 = 0;

  // A zero base asks discovery by port number and writes the result, possibly 0, back into the
  // block. A given base is used only when it is recognised as a printer port.
  if (block_.portBase == 0) {
    base_ = FindPortBase(profile_, seams_.finder, block_.portNumber);
    block_.portBase = base_;
  } else if (IsPrinterPortBase(profile_, seams_.finder, block_.portBase)) {
    base_ = block_.portBase;
  }
  bool capabilities = block_.command == kBusCommandCapabilities;
  // Only Merrin's profile allows capabilities without a port. Every other case stops here before
  // any buffer is locked.
  if (base_ == 0 && !(capabilities && profile_.capabilitiesWithoutPort)) {
    block_.status = kBusErrorNoPrinterPort;
    return;
  }
  if (!IsKnownCommand()) return;
  if (!IsAcceptable()) {
    block_.status = kBusErrorRequestRefused;
    return;
  }
  // A failed second lock can leave the first buffer locked, so the release must run before the
  // refusal.
  if (!LockBuffers()) {
    ReleaseBuffers();
    block_.status = kBusErrorRequestRefused;
    return;
  }
  // Only the Purnam profile swaps, and only blocks that carry bytes in both buffers.
  if (profile_.swapsCombinedBuffers && block_.length2 > 0) SwapBuffers();

  if (capabilities) {
    CopyCapabilities();
    // Merrin without a port still gets the record copied, then the no-port status. With a port,
    // capabilities goes on to the engine as well.
    if (base_ == 0) {
      block_.status = kBusErrorNoPrinterPort;
      ReleaseBuffers();
      return;
    }
  } else if (ClearsFirstBytes()) {
    if (first_.data != nullptr) first_.data[0] = 0;
    if (second_.data != nullptr) second_.data[0] = 0;
  }
  RunEngine();
  ReleaseBuffers();
}

}  // namespace

}  // namespace orvik::drivers

// Dereferences all three pointers without checks, so none may be null.
extern "C" void DoIO(const OrvikDriverProfile* profile, const OrvikDriverSeams* seams,
                     BusTransferRequest* block) {
  orvik::drivers::Request request(*profile, *seams, *block);
  request.Run();
}
