#include "bench_session.h"

#include <fstream>

#include "bench_builder.h"

namespace orvik::bench {

const char* const kHardwarelessGuid = "{9C6B80A0-61ED-11d2-A07C-0000F68A2A09}";
const char* const kSingleMasterGuid = "{9C6B80A1-61ED-11d2-A07C-0000F68A2A09}";
const char* const kMultiMasterGuid = "{00DA5BA0-2540-11d1-8110-00400534438D}";

namespace {

struct ErrorText {
  uint32_t number;
  const char* text;
};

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
bool isBracedGuid(const std::string& t) {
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

const char* busErrorText(uint32_t number) {
  for (const ErrorText& e : kErrorTexts) {
    if (e.number == number) {
      return e.text;
    }
  }
  return "Unknown error";
}

BenchSession::BenchSession() = default;

bool BenchSession::configureText(const std::string& text) {
  BenchConfig config;
  std::string error;
  if (!parseBenchConfig(text, config, error)) {
    configurationFailed("bench configuration: " + error);
    return false;
  }
  config_ = config;
  if (!buildBench(config_, bus_, error)) {
    configurationFailed("bench configuration: " + error);
    return false;
  }
  configured_ = true;
  configFailed_ = false;
  lastError_.clear();
  return true;
}

void BenchSession::configureDefault() {
  config_ = defaultBenchConfig();
  std::string error;
  buildBench(config_, bus_, error);
  configured_ = true;
  configFailed_ = false;
  lastError_.clear();
}

void BenchSession::configurationFailed(const std::string& why) {
  bus_.removeAll();
  bus_.faults().clear();
  bus_.resetLog();
  configured_ = true;
  configFailed_ = true;
  lastError_ = why;
  for (auto& [id, h] : handles_) {
    h.lastError = kConfigurationError;
  }
}

uint32_t BenchSession::open(uint32_t address) {
  if (address > 127) {
    lastError_ = "I2cOpen: address " + std::to_string(address) + " is not a 7-bit address";
    return 0;
  }
  BusHandleSettings h;
  h.address = address;
  h.bitrate = config_.bus.bitrate;
  h.interfaceGuid = kSingleMasterGuid;
  h.lastError = configFailed_ ? kConfigurationError : kNoError;
  const uint32_t id = nextHandle_++;
  handles_[id] = h;
  return id;
}

void BenchSession::clearHandleErrors() {
  for (auto& [id, h] : handles_) {
    h.lastError = configFailed_ ? kConfigurationError : kNoError;
  }
}

bool BenchSession::close(uint32_t handle) {
  return handles_.erase(handle) == 1;
}

BusHandleSettings* BenchSession::handle(uint32_t handle) {
  const auto it = handles_.find(handle);
  return it == handles_.end() ? nullptr : &it->second;
}

uint32_t BenchSession::settingsError(uint32_t id) {
  BusHandleSettings* h = handle(id);
  if (h == nullptr) {
    return kUnknownHandle;
  }
  if (configFailed_) {
    return kConfigurationError;
  }
  if (h->address > 127 || h->bitrate < config_.bus.minBitrate || h->bitrate > config_.bus.maxBitrate ||
      !isBracedGuid(h->interfaceGuid)) {
    return kInvalidSettings;
  }
  return kNoError;
}

uint32_t BenchSession::driverMetric(uint32_t index) const {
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

void BenchSession::trace(const BusHandleSettings& h, const std::string& line) {
  if (!h.tracing || h.traceFile.empty()) {
    return;
  }
  std::ofstream out(h.traceFile, std::ios::app | std::ios::binary);
  out << line << "\r\n";
}

void BenchSession::tracePrint(uint32_t id, const std::string& text) {
  bus_.note(text);
  BusHandleSettings* h = handle(id);
  if (h != nullptr) {
    trace(*h, text);
  }
}

bool BenchSession::carry(uint32_t id, TransferRequest& request, uint8_t* readBuffer) {
  BusHandleSettings* h = handle(id);
  if (h == nullptr) {
    return false;
  }
  const uint32_t settings = settingsError(id);
  if (settings != kNoError) {
    h->lastError = settings;
    return false;
  }
  const size_t total = request.write.size() + request.write2.size() + request.readLength;
  if (total > config_.bus.maxTransfer) {
    h->lastError = kTransferTooLong;
    return false;
  }
  request.address = static_cast<uint8_t>(h->address);
  request.bitrate = h->bitrate;
  request.addressWidth = h->addressWidth;
  request.addressWidthSet = h->addressWidthSet;
  const TransferResult r = bus_.transfer(request);
  h->addressWidthSet = false;
  if (readBuffer != nullptr) {
    for (size_t i = 0; i < r.read.size(); ++i) {
      readBuffer[i] = r.read[i];
    }
  }
  switch (r.outcome) {
    case Outcome::Ok:
      h->lastError = kNoError;
      break;
    case Outcome::NackAddress:
      h->lastError = kNackAddress;
      break;
    case Outcome::NackData:
      h->lastError = kNackData;
      break;
    case Outcome::ShortRead:
      h->lastError = kReadEndedEarly;
      break;
    case Outcome::Refused:
      h->lastError = kInvalidArgument;
      break;
  }
  if (h->tracing) {
    trace(*h, bus_.log().at(bus_.log().size() - 1).text());
  }
  return r.ok();
}

namespace {

bool argumentsOk(BusHandleSettings* h, const void* p, uint32_t length) {
  if (h != nullptr && p == nullptr && length != 0) {
    h->lastError = kInvalidArgument;
    return false;
  }
  return true;
}

}  // namespace

bool BenchSession::write(uint32_t id, const uint8_t* data, uint32_t length) {
  if (!argumentsOk(handle(id), data, length)) return false;
  TransferRequest r;
  r.kind = TransferKind::Write;
  r.write.assign(data, data + length);
  return carry(id, r, nullptr);
}

bool BenchSession::read(uint32_t id, uint8_t* buffer, uint32_t length) {
  BusHandleSettings* h = handle(id);
  if (!argumentsOk(h, buffer, length)) return false;
  if (h != nullptr && length == 0) {
    h->lastError = kInvalidArgument;
    return false;
  }
  TransferRequest r;
  r.kind = TransferKind::Read;
  r.readLength = length;
  return carry(id, r, buffer);
}

bool BenchSession::readAfterRestart(uint32_t id, const uint8_t* subaddress, uint32_t subaddressLength,
                                    uint8_t* buffer, uint32_t length) {
  BusHandleSettings* h = handle(id);
  if (!argumentsOk(h, subaddress, subaddressLength) || !argumentsOk(h, buffer, length)) return false;
  if (h != nullptr && length == 0) {
    h->lastError = kInvalidArgument;
    return false;
  }
  TransferRequest r;
  r.kind = TransferKind::WriteRead;
  r.write.assign(subaddress, subaddress + subaddressLength);
  r.readLength = length;
  return carry(id, r, buffer);
}

bool BenchSession::writeAfterRestart(uint32_t id, const uint8_t* subaddress, uint32_t subaddressLength,
                                     const uint8_t* data, uint32_t length) {
  BusHandleSettings* h = handle(id);
  if (!argumentsOk(h, subaddress, subaddressLength) || !argumentsOk(h, data, length)) return false;
  TransferRequest r;
  r.kind = TransferKind::WriteWrite;
  r.write.assign(subaddress, subaddress + subaddressLength);
  r.write2.assign(data, data + length);
  return carry(id, r, nullptr);
}

}  // namespace orvik::bench
