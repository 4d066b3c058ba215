// Fuzzes the register-description file reader: parse, form blocks, bind, prepare, then
// exercise every register's cache, marks and transfers against a bus that accepts all.
#include <cstddef>
#include <cstdint>
#include <string>

#include "device_registers.h"
#include "register_bus.h"

using orvik::regaccess::CRegister;
using orvik::regaccess::DeviceRegisters;
using orvik::regaccess::RegisterBus;

namespace {
class NullBus : public RegisterBus {
 public:
  bool Write(const uint8_t*, uint16_t, const uint8_t*, uint16_t) override { return true; }
  // Answers every read with 0xA5 XOR the byte index, so read values differ from the zeros that a
  // fresh cache holds.
  bool Read(const uint8_t*, uint16_t, uint8_t* buffer, uint16_t len) override {
    for (uint16_t i = 0; i < len; ++i) buffer[i] = static_cast<uint8_t>(0xA5 ^ i);
    return true;
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NullBus bus;
  DeviceRegisters device([&]() -> RegisterBus* { return &bus; });
  device.LoadText(std::string(reinterpret_cast<const char*>(data), size));
  // v collects each register's cached value after its reads, so the values written later depend on
  // what was read.
  int32_t v = 0x5A5A1234;
  device.ForEachRegister([&](CRegister* r) {
    r->SetCachedValue(v);
    r->FlushMarked();
    r->MarkForReading();
    r->ReadMarked();
    v ^= r->GetCachedValue();
    r->MarkForReadingForced();
    r->ReadAllMarked();
    r->MarkForWriting();
    r->GetByteCount();
    for (int i = 0; i < 3; ++i) {
      r->ComponentWidth(i);
      r->ComponentProtocol(i);
    }
  });
  // Locked writes only collect; Unlock and WriteAll then send them. A last backward walk marks
  // every register for writing again before a final WriteAll.
  device.Lock();
  device.ForEachRegister([&](CRegister* r) { r->SetCachedValue(~v); });
  device.Unlock();
  device.WriteAll();
  for (CRegister* r = device.PreviousRegister(nullptr); r; r = device.PreviousRegister(r))
    r->MarkForWriting();
  device.WriteAll();
  return 0;
}
