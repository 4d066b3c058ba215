// The fault frame of the exports that catch faults.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>

#include "bus_lock.h"
#include "fault_guard.h"

namespace orvik::regaccess {
namespace {

// Volatile, so the compiler keeps each store through it; every such store raises an access
// violation.
int* volatile g_null = nullptr;

TEST(FaultGuard, AnAccessViolationEndsTheBodyAndIsReported) {
  volatile int reached = 0;
  // Three rounds show the frame still works after caught faults.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(CatchFaults([&] {
      reached = 1;
      *g_null = 5;
      reached = 2;
    }));
    // The fault ends the body before reached = 2.
    EXPECT_EQ(reached, 1);
  }
}

TEST(FaultGuard, NormalBodiesAndCppExceptions) {
  int value = 0;
  EXPECT_TRUE(CatchFaults([&] { value = 7; }));
  EXPECT_EQ(value, 7);
  // A C++ exception in the body is caught as well and reported as false.
  EXPECT_FALSE(CatchFaults([] { throw std::runtime_error("no exception crosses an export"); }));
  try {
    throw 5;
  } catch (int v) {
    EXPECT_EQ(v, 5) << "exceptions still work after a caught fault";
  }
}

// The inner frame catches the fault itself, so the outer body finishes and returns true. The same
// holds for IsBadReadPtr's own probe.
TEST(FaultGuard, NestedFramesAndHandlersNearerTheFaultComeFirst) {
  bool inner = true;
  EXPECT_TRUE(CatchFaults([&] { inner = CatchFaults([] { *g_null = 1; }); }));
  EXPECT_FALSE(inner);
  BOOL bad = FALSE;
  EXPECT_TRUE(CatchFaults([&] { bad = IsBadReadPtr(nullptr, 4); }));
  EXPECT_TRUE(bad);
}

TEST(FaultGuard, DivideByZero) {
  volatile int zero = 0;
  volatile int result = 0;
  EXPECT_FALSE(CatchFaults([&] { result = 10 / zero; }));
}

// Leaving the body through a fault must still run Hold's release; otherwise the second Hold would
// block.
TEST(FaultGuard, AFaultWhileTheBusLockIsHeldReleasesIt) {
  BusLock::CreateOnce();
  EXPECT_FALSE(CatchFaults([] {
    BusLock::Hold hold;
    *g_null = 1;
  }));
  bool again = false;
  EXPECT_TRUE(CatchFaults([&] {
    BusLock::Hold hold;  // would wait forever if the fault had kept the lock
    again = true;
  }));
  EXPECT_TRUE(again);
}

}  // namespace
}  // namespace orvik::regaccess
