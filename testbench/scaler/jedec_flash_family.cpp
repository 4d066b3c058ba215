/*
 * Holds the fixed table of flash families the bench can emulate and finds them by name.
 * JedecFlashFamilies builds the table once, on the first call, as a function-local static. The
 * pointers that JedecFlashFamilyByName returns therefore stay valid for the rest of the run. Each
 * entry gives the id bytes, the array size, the erase-sector runs, the command address form and
 * the busy times in nanoseconds.
 */
#include "jedec_flash_family.h"

#include "bench_number.h"

namespace orvik::bench {
namespace {

// Sector sizes in bytes, used only to build the sector runs below.
constexpr uint32_t k4K = 0x1000, k8K = 0x2000, k16K = 0x4000, k32K = 0x8000, k64K = 0x10000;
// Busy times are in nanoseconds: kUs is 1000 ns and kMs is 1,000,000 ns, so 20 * kUs is 20,000 ns.
constexpr uint64_t kUs = 1000, kMs = 1000 * kUs;

// Command address forms: first, second, decoded bits.
#define FORM_555 0x555, 0x2AA, 0x7FF
// Each form expands into three initialisers in a row: firstCommand, secondCommand and commandMask.
// It must therefore stay in exactly that position of an entry.
#define FORM_5555 0x5555, 0x2AAA, 0x7FFF
#define FORM_AAA 0xAAA, 0x555, 0xFFF

}  // namespace

const std::vector<JedecFlashFamily>& JedecFlashFamilies() {
  // Entries that leave out the last value get lonelyResetOnly = false from its default member
  // initialiser. In every entry the sector runs add up to the size; for example 16K + 2×8K + 32K +
  // 3×64K = 0x40000.
  static const std::vector<JedecFlashFamily> families = {
      // name            mfr   dev  devAt extraAt extra  size        sectors
      {"AT49BV002AN",
       0x1F,
       0x07,
       1,
       3,
       0x0F,
       0x40000,
       {{k16K, 1}, {k8K, 2}, {k32K, 1}, {k64K, 3}},
       FORM_555,
       20 * kUs,
       1000 * kMs,
       3000 * kMs,
       true},
      {"AT49BV002ANT",
       0x1F,
       0x08,
       1,
       3,
       0x0F,
       0x40000,
       {{k64K, 3}, {k32K, 1}, {k8K, 2}, {k16K, 1}},
       FORM_555,
       20 * kUs,
       1000 * kMs,
       3000 * kMs,
       true},
      {"AT49LV002N",
       0x1F,
       0x07,
       1,
       -1,
       0,
       0x40000,
       {{k16K, 1}, {k8K, 2}, {k32K, 1}, {k64K, 3}},
       FORM_5555,
       30 * kUs,
       1000 * kMs,
       3000 * kMs},
      {"AT49LV002NT",
       0x1F,
       0x08,
       1,
       -1,
       0,
       0x40000,
       {{k64K, 3}, {k32K, 1}, {k8K, 2}, {k16K, 1}},
       FORM_5555,
       30 * kUs,
       1000 * kMs,
       3000 * kMs},
      {"AT49-C1", 0x1F, 0xC1, 1, -1, 0, 0x40000, {{k64K, 4}}, FORM_555, 20 * kUs, 1000 * kMs, 3000 * kMs},
      {"AT49-C3", 0x1F, 0xC3, 1, -1, 0, 0x40000, {{k64K, 4}}, FORM_555, 20 * kUs, 1000 * kMs, 3000 * kMs},
      {"AT49BV512", 0x1F, 0x03, 1, -1, 0, 0x10000, {{k64K, 1}}, FORM_5555, 30 * kUs, 1000 * kMs, 1000 * kMs},
      {"SST39VF010", 0xBF, 0xD5, 1, -1, 0, 0x20000, {{k4K, 32}}, FORM_5555, 14 * kUs, 18 * kMs, 70 * kMs},
      {"SST39VF020", 0xBF, 0xD6, 1, -1, 0, 0x40000, {{k4K, 64}}, FORM_5555, 14 * kUs, 18 * kMs, 70 * kMs},
      {"AM29LV010B", 0x01, 0x6E, 1, -1, 0, 0x20000, {{k16K, 8}}, FORM_555, 9 * kUs, 700 * kMs, 2000 * kMs},
      {"MX29LV040C", 0xC2, 0x4F, 1, -1, 0, 0x80000, {{k64K, 8}}, FORM_555, 9 * kUs, 700 * kMs, 4000 * kMs},
      {"M29W040B", 0x20, 0xE3, 1, -1, 0, 0x80000, {{k64K, 8}}, FORM_555, 10 * kUs, 800 * kMs, 4000 * kMs},
      {"AM29LV200BT",
       0x01,
       0x3B,
       2,
       -1,
       0,
       0x40000,
       {{k64K, 3}, {k32K, 1}, {k8K, 2}, {k16K, 1}},
       FORM_AAA,
       9 * kUs,
       700 * kMs,
       2500 * kMs},
      {"S29AL008D",
       0x01,
       0xDA,
       2,
       -1,
       0,
       0x100000,
       {{k64K, 15}, {k32K, 1}, {k8K, 2}, {k16K, 1}},
       FORM_AAA,
       6 * kUs,
       500 * kMs,
       9000 * kMs},
  };
  return families;
}

const JedecFlashFamily* JedecFlashFamilyByName(const std::string& name) {
  // Both names are lower-cased before comparing, so the case does not matter. The first match in
  // table order is returned.
  const std::string wanted = LowerCase(name);
  for (const JedecFlashFamily& f : JedecFlashFamilies()) {
    if (LowerCase(f.name) == wanted) return &f;
  }
  return nullptr;
}

std::string JedecFlashFamilyNames() {
  std::string names;
  for (const JedecFlashFamily& f : JedecFlashFamilies()) {
    // The separator goes before every name but the first, giving for example "A, B, C".
    names += (names.empty() ? "" : ", ") + std::string(f.name);
  }
  return names;
}

}  // namespace orvik::bench
