/*
 * Holds the two adapter wirings as constants and hands out a reference to one of them by selector.
 */
#include "sm_wiring.h"

namespace orvik::drivers {

namespace {

constexpr SmWiring kFirstWiring = {
    {kControlRegister, 3, 0}, {kDataRegister, 7, 1}, 3, 7, AdapterCheck::kStatusPattern, true,
};

constexpr SmWiring kSecondWiring = {
    {kControlRegister, 3, 1}, {kControlRegister, 1, 1}, 3, 4, AdapterCheck::kClockToggle, false,
};

}  // namespace

const SmWiring& SmWiringOf(OrvikSmWiring wiring) {
  // Any selector other than the second wiring falls back to the first.
  return wiring == kSmWiringSecond ? kSecondWiring : kFirstWiring;
}

}  // namespace orvik::drivers
