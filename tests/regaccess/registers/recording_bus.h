#pragma once
// A RegisterBus that records every transfer as text and answers reads from a small
// register RAM (subaddress-addressed, auto-increment), so tests can state expected logs.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "register_bus.h"

namespace orvik::regaccess {

class RecordingBus : public RegisterBus {
 public:
  // "W 10: 34 12" (subaddress bytes before the colon, data after), "R 10: n=2".
  std::vector<std::string> log;
  std::map<uint32_t, uint8_t> ram;  // chip memory by address (subaddress bytes as one number)
  bool fail = false;

  bool Write(const uint8_t* sub, uint16_t subLen, const uint8_t* data, uint16_t len) override {
    std::string line = "W" + Hex(sub, subLen) + ":" + Hex(data, len);
    log.push_back(line);
    uint32_t a = Address(sub, subLen);
    for (uint16_t i = 0; i < len; ++i) ram[a + i] = data[i];
    return !fail;
  }
  bool Read(const uint8_t* sub, uint16_t subLen, uint8_t* buffer, uint16_t len) override {
    log.push_back("R" + Hex(sub, subLen) + ": n=" + std::to_string(len));
    uint32_t a = Address(sub, subLen);
    for (uint16_t i = 0; i < len; ++i) buffer[i] = ram.count(a + i) ? ram[a + i] : 0;
    return !fail;
  }

  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }

  static std::string Hex(const uint8_t* bytes, uint16_t n) {
    std::string s;
    char b[8];
    for (uint16_t i = 0; i < n; ++i) {
      std::snprintf(b, sizeof b, " %02X", bytes[i]);
      s += b;
    }
    return s;
  }
  static uint32_t Address(const uint8_t* sub, uint16_t n) {
    uint32_t a = 0;
    for (uint16_t i = 0; i < n && i < 4; ++i) a = (a << 8) | sub[i];
    return a;
  }
};

}  // namespace orvik::regaccess
