// The three drivers as data: block length, discovery, capability record.
#include "driver_frame.h"

namespace {

// The fields are, in order: driver, engine, block length, asks the parallel-port driver,
// capabilities without a port, swaps combined buffers, and the nine capability words. Lookup
// matches the driver field, so the row order does not matter.
constexpr OrvikDriverProfile kProfiles[] = {
    {kDriverMerrin,
     kEngineSingleMaster,
     kBusBlockLengthSingleMaster,
     1,
     1,
     0,
     {{3, 1, 400000, 1, 0, 0, 0, 0, 0}}},
    {kDriverKasdel,
     kEngineSingleMaster,
     kBusBlockLengthSingleMaster,
     0,
     0,
     0,
     {{3, 1, 400000, 1, 0, 0, 0, 0, 0}}},
    {kDriverPurnam,
     kEngineMultiMaster,
     kBusBlockLengthMultiMaster,
     0,
     0,
     1,
     {{3, 1600, 100000, 1, 0, 1, 0, 255, 0}}},
};

}  // namespace

extern "C" const OrvikDriverProfile* OrvikDriverProfileOf(OrvikDriverKind driver) {
  for (const OrvikDriverProfile& p : kProfiles) {
    if (p.driver == driver) return &p;
  }
  // Reached only for a kind with no row.
  return nullptr;
}
