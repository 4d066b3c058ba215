#include "one_key_gate.h"

#include <gtest/gtest.h>

namespace orvik::frontend {
namespace {

TEST(OneKeyGate, NeedsTwoWholeSecondsSinceTheLastAcceptedPress) {
  int64_t now = 1000;  // start-up
  OneKeyGate gate([&] { return now; });
  struct Press {
    int64_t at;
    bool runs;
  };
  const Press presses[] = {
      {1000, false},  // same second as start-up
      {1001, false},  // next second
      {1002, true},   // two seconds after start-up
      {1002, false},  // same second again
      {1003, false},  // next second: still within the gap of the accepted press
      {1004, true},   // two seconds after the accepted press (refusals record nothing)
      {1010, true},
  };
  for (const Press& p : presses) {
    now = p.at;
    EXPECT_EQ(gate.Press(), p.runs) << "at " << p.at;
  }
}

TEST(OneKeyGate, ResetRecordsNow) {
  int64_t now = 50;
  OneKeyGate gate([&] { return now; });
  now = 100;
  gate.Reset();
  now = 101;
  EXPECT_FALSE(gate.Press());
  now = 102;
  EXPECT_TRUE(gate.Press());
}

}  // namespace
}  // namespace orvik::frontend
