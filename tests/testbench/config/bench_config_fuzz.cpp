// The bench configuration reader and builder take any text without crashing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "bench_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  orvik::bench::BenchConfig config;
  std::string error;
  if (orvik::bench::ParseBenchConfig(text, config, error)) {
    orvik::bench::I2cBus bus;
    orvik::bench::BuildBench(config, bus, error);
  }
  // The same text as a fault given to BenchArmFault.
  orvik::bench::KeyValues pairs;
  orvik::bench::FaultRule fault;
  if (orvik::bench::SplitKeyValues(text, pairs, error)) {
    orvik::bench::ParseFaultRule(pairs, fault, error);
  }
  return 0;
}
