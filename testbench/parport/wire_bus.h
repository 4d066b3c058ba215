#pragma once
// Two open-drain lines, SCL and SDA, with pull-ups: a line is low while any device drives it
// low.  Every change of the lines is recorded with the simulated time and passed on to the
// devices on the bus, which may answer by driving the lines themselves.

#include <cstdint>
#include <vector>

namespace orvik::bench {

struct WireLevels {
  bool scl = true;
  bool sda = true;
};

struct WireEdge {
  uint64_t ns;
  bool scl;
  bool sda;
};

class WireBus;

// A device on the wire (slave, second master, stuck device).
class WireDevice {
 public:
  virtual ~WireDevice() = default;
  // The lines changed from `before` to `now` at `ns`.
  virtual void OnLines(WireBus& bus, WireLevels before, WireLevels now, uint64_t ns) = 0;
  // Simulated time passed to `ns` (timed releases such as the end of clock stretching).
  virtual void OnTime(WireBus& bus, uint64_t ns) {}
};

class WireBus {
 public:
  // Each driver (the master's port, each device) owns one slot of drives.
  int AddDriver();
  void Attach(WireDevice* device) { devices_.push_back(device); }

  void Drive(int driver, bool sclLow, bool sdaLow, uint64_t ns);
  void DriveScl(int driver, bool low, uint64_t ns);
  void DriveSda(int driver, bool low, uint64_t ns);
  // Lets timed device behaviour catch up with the clock.
  void AdvanceTo(uint64_t ns);

  WireLevels Levels() const { return levels_; }
  const std::vector<WireEdge>& Edges() const { return edges_; }
  void ClearEdges() { edges_.clear(); }

 private:
  struct Drives {
    bool sclLow = false;
    bool sdaLow = false;
  };
  void Settle(uint64_t ns);

  std::vector<Drives> drivers_;
  std::vector<WireDevice*> devices_;
  WireLevels levels_;
  std::vector<WireEdge> edges_;
  bool settling_ = false;
};

}  // namespace orvik::bench
