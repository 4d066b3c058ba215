/*
 * Holds the state behind the bench's bus calls: the parsed configuration, the simulated bus built
 * from it, and a map of open handles, each with an address, bitrate, interface GUID, trace
 * settings and a last-error code. A failed configuration empties the bus, sets configFailed_ and
 * gives every open handle kConfigurationError; Open and ClearHandleErrors keep giving that code
 * while the flag stands. Write, Read and the two restart calls check pointers, build a
 * TransferRequest and pass it to Carry. Carry validates the settings and total length, runs the
 * bus transfer and maps its outcome onto the handle's error code.
 */
#include "bench_session.h"

#include <fstream>

#include "bench_builder.h"

namespace orvik::bench {

// Open gives every new handle kSingleMasterGuid, but SettingsError accepts any braced GUID, not
// only these three.
const char* const kHardwarelessGuid = "{9C6B80A0-61ED-11d2-A07C-0000F68A2A09}";
const char* const kSingleMasterGuid = "{9C6B80A1-61ED-11d2-A07C-0000F68A2A09}";
const char* const kMultiMasterGuid = "{00DA5BA0-2540-11d1-8110-00400534438D}";

namespace {

struct ErrorText {
  uint32_t number;
  const char* text;
};

// BusErrorText searches this table in order; a number not listed gives "Unknown error".
const ErrorText kErrorTexts[] = {
    {kNoError, "No error"},
    {kNackAddress, "The slave did not acknowledge its address"},
    {kNackData, "The slave did not acknowledge a data byte"},
    {kReadEndedEarly, "The read ended before all bytes were received"},
    {kInvalidArgument, "Invalid argument"},
    {kTransferTooLong, "The transfer is longer than the adapter allows"},
    {kInvalidSettings, "The bus settings are not valid"},
    {kUnknownHandle, "Unknown bus handle"},
    {kConfigurationError, "The test bench configuration could not be loaded"},
};

// A braced GUID text: {8-4-4-4-12 hex digits}.
bool IsBracedGuid(const std::string& t) {
  // The length of 38 is 32 hex digits, 4 dashes and 2 braces. With the opening brace at index 0,
  // the dashes sit at 9, 14, 19 and 24.
  if (t.size() != 38 || t.front() != '{' || t.back() != '}') {
    return false;
  }
  for (size_t i = 1; i < 37; ++i) {
    const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
    const char c = t[i];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (dash ? c != '-' : !hex) {
      return false;
    }
  }
  return true;
}

}  // namespace

const char* BusErrorText(uint32_t number) {
  for (const ErrorText& e : kErrorTexts) {
    if (e.number == number) {
      return e.text;
    }
  }
  return "Unknown error";
}

BenchSession::BenchSession() = default;

bool BenchSession::ConfigureText(const std::string& text) {
  BenchConfig config;
  std::string error;
  // Parsing fills a local config, so a parse failure leaves config_ as it was; a build failure
  // comes after config_ has been replaced.
  if (!ParseBenchConfig(text, config, error)) {
    ConfigurationFailed("bench configuration: " + error);
    return false;
  }
  config_ = config;
  if (!BuildBench(config_, bus_, error)) {
    ConfigurationFailed("bench configuration: " + error);
    return false;
  }
  configured_ = true;
  configFailed_ = false;
  lastError_.clear();
  return true;
}

void BenchSession::ConfigureDefault() {
  config_ = DefaultBenchConfig();
  std::string error;
  BuildBench(config_, bus_, error);
  configured_ = true;
  configFailed_ = false;
  lastError_.clear();
}

void BenchSession::ConfigurationFailed(const std::string& why) {
  // Chips, armed faults and log entries are all removed, so nothing from the previous bench
  // remains; configured_ is still set, with configFailed_ marking the failure.
  bus_.RemoveAll();
  bus_.Faults().Clear();
  bus_.ResetLog();
  configured_ = true;
  configFailed_ = true;
  lastError_ = why;
  // Handles already open take the configuration error at once; new handles get it in Open.
  for (auto& [id, h] : handles_) {
    h.lastError = kConfigurationError;
  }
}

uint32_t BenchSession::Open(uint32_t address) {
  // The message goes to the session error because there is no handle yet to hold it; 0 is the
  // failure result.
  if (address > 127) {
    lastError_ = "I2cOpen: address " + std::to_string(address) + " is not a 7-bit address";
    return 0;
  }
  BusHandleSettings h;
  h.address = address;
  h.bitrate = config_.bus.bitrate;
  h.interfaceGuid = kSingleMasterGuid;
  h.lastError = configFailed_ ? kConfigurationError : kNoError;
  // Ids rise by one per Open, and Close never hands an id back.
  const uint32_t id = nextHandle_++;
  handles_[id] = h;
  return id;
}

void BenchSession::ClearHandleErrors() {
  for (auto& [id, h] : handles_) {
    h.lastError = configFailed_ ? kConfigurationError : kNoError;
  }
}

bool BenchSession::Close(uint32_t handle) {
  // erase returns the number of entries removed, so an unknown or already closed handle gives
  // false.
  return handles_.erase(handle) == 1;
}

BusHandleSettings* BenchSession::Handle(uint32_t handle) {
  const auto it = handles_.find(handle);
  return it == handles_.end() ? nullptr : &it->second;
}

uint32_t BenchSession::SettingsError(uint32_t id) {
  BusHandleSettings* h = Handle(id);
  if (h == nullptr) {
    return kUnknownHandle;
  }
  if (configFailed_) {
    return kConfigurationError;
  }
  // The checks run in order: unknown handle, failed configuration, then address, bitrate against
  // the configured minimum and maximum, and GUID form. For example, bitrate 400000 with a maximum
  // of 100000 gives kInvalidSettings.
  if (h->address > 127 || h->bitrate < config_.bus.minBitrate || h->bitrate > config_.bus.maxBitrate ||
      !IsBracedGuid(h->interfaceGuid)) {
    return kInvalidSettings;
  }
  return kNoError;
}

// Indexes 0 to 3 report the port kind, the two bitrate limits and the transfer limit; any other
// index reports 0.
uint32_t BenchSession::DriverMetric(uint32_t index) const {
  switch (index) {
    case 0:
      return config_.bus.portKind;
    case 1:
      return config_.bus.minBitrate;
    case 2:
      return config_.bus.maxBitrate;
    case 3:
      return config_.bus.maxTransfer;
    default:
      return 0;
  }
}

void BenchSession::Trace(const BusHandleSettings& h, const std::string& line) {
  if (!h.tracing || h.traceFile.empty()) {
    return;
  }
  // Each call opens the file in append mode, writes one line ending in CRLF and closes the file
  // when out goes out of scope.
  std::ofstream out(h.traceFile, std::ios::app | std::ios::binary);
  out << line << "\r\n";
}

void BenchSession::TracePrint(uint32_t id, const std::string& text) {
  // The note enters the bus log even for an unknown id; only the trace file needs a handle.
  bus_.Note(text);
  BusHandleSettings* h = Handle(id);
  if (h != nullptr) {
    Trace(*h, text);
  }
}

bool BenchSession::Carry(uint32_t id, TransferRequest& request, uint8_t* readBuffer) {
  BusHandleSettings* h = Handle(id);
  if (h == nullptr) {
    return false;
  }
  const uint32_t settings = SettingsError(id);
  if (settings != kNoError) {
    h->lastError = settings;
    return false;
  }
  // The limit counts written, second-written and read bytes together: a 2-byte subaddress plus a
  // 30-byte read is 32, refused when maxTransfer is 31.
  const size_t total = request.write.size() + request.write2.size() + request.readLength;
  if (total > config_.bus.maxTransfer) {
    h->lastError = kTransferTooLong;
    return false;
  }
  // Address, bitrate and address width come from the handle and overwrite whatever the caller put
  // in the request.
  request.address = static_cast<uint8_t>(h->address);
  request.bitrate = h->bitrate;
  request.addressWidth = h->addressWidth;
  request.addressWidthSet = h->addressWidthSet;
  const TransferResult r = bus_.Transfer(request);
  // The width flag lasts for one transfer: it is cleared after any transfer, whatever the outcome,
  // so only the next log entry shows it.
  h->addressWidthSet = false;
  if (readBuffer != nullptr) {
    // Only the delivered bytes are copied, so after a short read the rest of the caller's buffer
    // is left as it was.
    for (size_t i = 0; i < r.read.size(); ++i) {
      readBuffer[i] = r.read[i];
    }
  }
  switch (r.outcome) {
    case Outcome::kOk:
      h->lastError = kNoError;
      break;
    case Outcome::kNackAddress:
      h->lastError = kNackAddress;
      break;
    case Outcome::kNackData:
      h->lastError = kNackData;
      break;
    case Outcome::kShortRead:
      h->lastError = kReadEndedEarly;
      break;
    case Outcome::kRefused:
      h->lastError = kInvalidArgument;
      break;
  }
  if (h->tracing) {
    // The transfer has just appended its entry, so the last log entry is the one traced.
    Trace(*h, bus_.Log().At(bus_.Log().Size() - 1).Text());
  }
  return r.Ok();
}

namespace {

// A null pointer is allowed only with length 0. With no handle the check passes, and Carry then
// refuses the id without recording an error.
bool ArgumentsOk(BusHandleSettings* h, const void* p, uint32_t length) {
  if (h != nullptr && p == nullptr && length != 0) {
    h->lastError = kInvalidArgument;
    return false;
  }
  return true;
}

}  // namespace

bool BenchSession::Write(uint32_t id, const uint8_t* data, uint32_t length) {
  if (!ArgumentsOk(Handle(id), data, length)) return false;
  TransferRequest r;
  r.kind = TransferKind::kWrite;
  r.write.assign(data, data + length);
  return Carry(id, r, nullptr);
}

bool BenchSession::Read(uint32_t id, uint8_t* buffer, uint32_t length) {
  BusHandleSettings* h = Handle(id);
  if (!ArgumentsOk(h, buffer, length)) return false;
  // Zero-length reads are refused, while Write accepts zero bytes.
  if (h != nullptr && length == 0) {
    h->lastError = kInvalidArgument;
    return false;
  }
  TransferRequest r;
  r.kind = TransferKind::kRead;
  r.readLength = length;
  return Carry(id, r, buffer);
}

bool BenchSession::ReadAfterRestart(uint32_t id, const uint8_t* subaddress, uint32_t subaddressLength,
                                    uint8_t* buffer, uint32_t length) {
  BusHandleSettings* h = Handle(id);
  if (!ArgumentsOk(h, subaddress, subaddressLength) || !ArgumentsOk(h, buffer, length)) return false;
  if (h != nullptr && length == 0) {
    h->lastError = kInvalidArgument;
    return false;
  }
  TransferRequest r;
  r.kind = TransferKind::kWriteRead;
  r.write.assign(subaddress, subaddress + subaddressLength);
  r.readLength = length;
  return Carry(id, r, buffer);
}

bool BenchSession::WriteAfterRestart(uint32_t id, const uint8_t* subaddress, uint32_t subaddressLength,
                                     const uint8_t* data, uint32_t length) {
  BusHandleSettings* h = Handle(id);
  // Either part may be empty; an empty second part still goes out as a write-write transfer.
  if (!ArgumentsOk(h, subaddress, subaddressLength) || !ArgumentsOk(h, data, length)) return false;
  TransferRequest r;
  r.kind = TransferKind::kWriteWrite;
  r.write.assign(subaddress, subaddress + subaddressLength);
  r.write2.assign(data, data + length);
  return Carry(id, r, nullptr);
}

}  // namespace orvik::bench
