#pragma once
// The bench's own exports of the stand-in "Ostrel32.DLL" (not part of the real library):
// record layout and function types, for tests that bind them with GetProcAddress.
// All functions use the standard Windows calling convention.

#include <cstdint>

namespace orvik::bench {

// One log entry as BenchGetLogEntry fills it (56 bytes; the caller sets `size`).  A caller
// that sets `size` to 48 gets the first record without the address-width fields.
struct BenchLogEntry {
  uint32_t size;             // sizeof(BenchLogEntry), set by the caller
  uint32_t kind;             // 1 write, 2 read, 3 write-read, 4 write-write, 5 note
  uint32_t address;          // 7-bit
  uint32_t writeLength;      // bytes the master clocked out
  uint32_t readLength;       // bytes asked for
  uint32_t outcome;          // 0 ok, 1 nack-address, 2 nack-data, 3 short-read, 4 refused
  uint32_t index;            // byte index of the NACK / bytes delivered
  uint32_t flags;            // bit 0 dropped, bit 1 corrupted, bit 2 a fault fired
  uint64_t startNs;          // bus clock at the start
  uint64_t durationNs;       // wire time of the transfer
  uint32_t addressWidth;     // subaddress length in force (I2cSetAddressWidth) on the handle
  uint32_t addressWidthSet;  // 1: I2cSetAddressWidth was called on that handle since its previous transfer
};
static_assert(sizeof(BenchLogEntry) == 56, "BenchLogEntry is a 56-byte record");
constexpr uint32_t kBenchLogEntryFirstSize = 48;  // the record before the address-width fields

#if defined(_WIN32)
#define ORVIK_BENCH_CALL __stdcall
#else
#define ORVIK_BENCH_CALL
#endif

extern "C" {
typedef uint32_t(ORVIK_BENCH_CALL* BenchResetFn)();
typedef uint32_t(ORVIK_BENCH_CALL* BenchLoadConfigTextFn)(const char* text);
typedef uint32_t(ORVIK_BENCH_CALL* BenchGetLastErrorFn)(char* buffer, uint32_t size);
typedef uint32_t(ORVIK_BENCH_CALL* BenchResetLogFn)();
typedef uint32_t(ORVIK_BENCH_CALL* BenchGetLogCountFn)();
typedef uint32_t(ORVIK_BENCH_CALL* BenchGetLogEntryFn)(uint32_t index, BenchLogEntry* entry);
typedef uint32_t(ORVIK_BENCH_CALL* BenchGetLogDataFn)(uint32_t index, uint32_t which, uint8_t* buffer,
                                                      uint32_t size);
typedef uint32_t(ORVIK_BENCH_CALL* BenchGetLogTextFn)(char* buffer, uint32_t size);
typedef uint32_t(ORVIK_BENCH_CALL* BenchGetWireTimeFn)(uint64_t* ns);
typedef uint32_t(ORVIK_BENCH_CALL* BenchGetBusClockFn)(uint64_t* ns);
typedef uint32_t(ORVIK_BENCH_CALL* BenchArmFaultFn)(const char* rule);
typedef uint32_t(ORVIK_BENCH_CALL* BenchClearFaultsFn)();
typedef uint32_t(ORVIK_BENCH_CALL* BenchGetFaultHitsFn)(uint32_t id);
typedef uint32_t(ORVIK_BENCH_CALL* BenchReadChipMemoryFn)(uint32_t address, const char* area, uint32_t offset,
                                                          uint8_t* buffer, uint32_t length);
typedef uint32_t(ORVIK_BENCH_CALL* BenchWriteChipMemoryFn)(uint32_t address, const char* area,
                                                           uint32_t offset, const uint8_t* data,
                                                           uint32_t length);
typedef uint32_t(ORVIK_BENCH_CALL* BenchGetChipInfoFn)(uint32_t address, char* buffer, uint32_t size);
typedef uint32_t(ORVIK_BENCH_CALL* BenchSetChipStateFn)(uint32_t address, const char* key, uint32_t value);
}

}  // namespace orvik::bench
