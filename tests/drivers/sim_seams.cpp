/*
 * Implements the driver's seam tables over the simulated bench. Each seam is a struct holding this
 * object as a `void*` plus static callbacks that cast it back. Port reads and writes go to the
 * printer port, and the clock seams read and advance the shared `SimClock`. Buffer locks map
 * caller addresses onto registered byte vectors, and the port finder answers from two maps while
 * logging every question. The mutex tracks whether it is held. The counters these callbacks keep
 * (`locks`, `releases`, `acquires`, `mutexReleases`, `mutexErrors`) are what `FrameBench::Run`
 * compares to decide whether a request left everything balanced.
 */
#include "sim_seams.h"

namespace orvik::drivers::test {

SimSeams::SimSeams(bench::SimClock& clock, bench::PrinterPort& port, uint64_t timeoutTicksPerSecond)
    : clock_(clock), port_(port) {
  seams_.port = {this, Read, Write};
  // `Now` runs at 1000000000 ticks per second, so it returns plain nanoseconds. The time-out clock
  // uses the rate given at construction. `Stall` and `Delay` both move simulated time forward, but
  // each is counted separately so tests can tell which one the code used.
  seams_.clock = {this, Now, 1000000000ull, TimeoutNow, timeoutTicksPerSecond, Stall, Delay};
  seams_.buffers = {this, Lock, Release};
  seams_.finder = {this, ParallelDriverBase, HardwareDescriptionBase};
  seams_.mutex = {this, Acquire, MutexRelease};
}

// Regions are spaced 0x10000 apart, so each registered vector has its own range. Only the vector's
// data pointer and size are stored, so the vector must stay alive and unresized while the driver
// may lock it.
uint32_t SimSeams::AddBuffer(std::vector<uint8_t>& bytes) {
  uint32_t address = nextAddress_;
  regions_[address] = {bytes.data(), static_cast<uint32_t>(bytes.size())};
  nextAddress_ += 0x10000;
  return address;
}

uint8_t SimSeams::Read(void* c, uint32_t port) {
  return static_cast<SimSeams*>(c)->port_.Read(port);
}
void SimSeams::Write(void* c, uint32_t port, uint8_t value) {
  static_cast<SimSeams*>(c)->port_.Write(port, value);
}
uint64_t SimSeams::Now(void* c) {
  return static_cast<SimSeams*>(c)->clock_.ns;
}
uint64_t SimSeams::TimeoutNow(void* c) {
  auto* s = static_cast<SimSeams*>(c);
  // Converts nanoseconds to time-out ticks. At 10000000 ticks per second the divisor is 100, so
  // 1500 ns reads as 15 ticks. At 1000000000 the divisor is 1 and ticks equal nanoseconds.
  return s->clock_.ns / (1000000000ull / s->seams_.clock.timeoutTicksPerSecond);
}
void SimSeams::Stall(void* c, uint32_t us) {
  auto* s = static_cast<SimSeams*>(c);
  s->clock_.ns += static_cast<uint64_t>(us) * 1000;
  s->stalledUs += us;
}
void SimSeams::Delay(void* c, uint32_t us) {
  auto* s = static_cast<SimSeams*>(c);
  s->clock_.ns += static_cast<uint64_t>(us) * 1000;
  s->delayedUs += us;
}

// Lends out only whole registered regions' bytes: anything else is an address the caller may not use.
uint8_t* SimSeams::Lock(void* c, uint32_t address, uint32_t length, void** handle) {
  auto* s = static_cast<SimSeams*>(c);
  *handle = nullptr;
  if (s->failLocks_) return nullptr;
  // `upper_bound` finds the first region starting above the address, and stepping back lands on
  // the region starting at or below it. An address below every region is refused. The offset is
  // 64-bit so offset plus length cannot wrap. With a 2-byte region, a length of 3 fails the size
  // check and returns null.
  auto it = s->regions_.upper_bound(address);
  if (it == s->regions_.begin()) return nullptr;
  --it;
  uint64_t offset = address - it->first;
  if (offset + length > it->second.size) return nullptr;
  *handle = &s->handleTokens_[s->locks % 64];
  ++s->locks;
  return it->second.data + offset;
}

void SimSeams::Release(void* c, void* handle) {
  auto* s = static_cast<SimSeams*>(c);
  if (handle != nullptr) ++s->releases;
}

uint32_t SimSeams::ParallelDriverBase(void* c, uint32_t port) {
  auto* s = static_cast<SimSeams*>(c);
  s->parallelDriverAsked.push_back(port);
  auto it = s->parallelDriver.find(port);
  return it == s->parallelDriver.end() ? 0 : it->second;
}

uint32_t SimSeams::HardwareDescriptionBase(void* c, uint32_t controller) {
  auto* s = static_cast<SimSeams*>(c);
  s->hardwareDescriptionAsked.push_back(controller);
  auto it = s->hardwareDescription.find(controller);
  return it == s->hardwareDescription.end() ? 0 : it->second;
}

void SimSeams::Acquire(void* c) {
  auto* s = static_cast<SimSeams*>(c);
  // Acquiring while already held counts as a misuse rather than blocking.
  if (s->mutexHeld) ++s->mutexErrors;
  s->mutexHeld = true;
  ++s->acquires;
}

void SimSeams::MutexRelease(void* c) {
  auto* s = static_cast<SimSeams*>(c);
  // Releasing a mutex that is not held counts as a misuse, and the release is still counted, so an
  // unmatched release shows up in both `mutexErrors` and `mutexReleases`.
  if (!s->mutexHeld) ++s->mutexErrors;
  s->mutexHeld = false;
  ++s->mutexReleases;
}

}  // namespace orvik::drivers::test
