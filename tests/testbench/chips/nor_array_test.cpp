// The NOR array's range operations: erase, program and store change exactly the cells of
// the range that lie inside the array, and stuck bits keep their level in every one of them.
#include "nor_array.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvik::bench::test {
namespace {

constexpr size_t kSize = 64;

enum class Operation { kErase, kProgram, kStore };

struct RangeCase {
  const char* name;
  Operation operation;
  size_t offset;
  size_t length;
};

// What one cell holds after the operation, stuck bits left aside.
uint8_t Expected(const RangeCase& c, size_t cell, uint8_t before, const std::vector<uint8_t>& data) {
  // A cell is in range when offset <= cell < offset + length; subtracting avoids forming offset +
  // length, and EraseOutside at offset 67 leaves every cell as before.
  if (cell < c.offset || cell - c.offset >= c.length) return before;
  const uint8_t given = data[cell - c.offset];
  switch (c.operation) {
    case Operation::kErase:
      return 0xFF;
    case Operation::kProgram:
      // Programming can only clear bits, so the result is before & given.
      return before & given;
    case Operation::kStore:
      return given;
  }
  // Reached only for a value outside the enum.
  return before;
}

class NorArrayRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(NorArrayRange, ChangesTheCellsOfTheRangeAndKeepsStuckBits) {
  const RangeCase& c = GetParam();
  NorArray array(kSize);
  std::vector<uint8_t> start(kSize);
  // A pattern that differs between neighbours, so a misplaced write shows.
  for (size_t i = 0; i < kSize; ++i) start[i] = static_cast<uint8_t>(0x5A ^ (i * 7));
  array.Store(0, start.data(), kSize);
  // stuck cells at both ends of the range and just outside it
  const size_t stuck[] = {c.offset - 1, c.offset, c.offset + c.length - 1, c.offset + c.length};
  for (size_t s : stuck) {
    if (s < kSize) {
      // Mask 0x81 covers bits 0 and 7; even cells are stuck high and odd cells low.
      ASSERT_TRUE(array.ArmStuck(s, 0x81, s % 2 == 0));
    }
  }
  std::vector<uint8_t> before(kSize);
  // Taken after arming, so before already shows the stuck levels, e.g. cell 8 reads with 0x81 set.
  for (size_t i = 0; i < kSize; ++i) before[i] = array.At(i);

  std::vector<uint8_t> data(c.length);
  for (size_t i = 0; i < c.length; ++i) data[i] = static_cast<uint8_t>(0xC3 + 13 * i);
  switch (c.operation) {
    case Operation::kErase:
      array.Erase(c.offset, c.length);
      break;
    case Operation::kProgram:
      array.Program(c.offset, data.data(), c.length);
      break;
    case Operation::kStore:
      array.Store(c.offset, data.data(), c.length);
      break;
  }

  ASSERT_EQ(array.Size(), kSize);
  for (size_t i = 0; i < kSize; ++i) {
    uint8_t want = Expected(c, i, before[i], data);
    for (size_t s : stuck) {
      // Forcing the stuck bits is idempotent, so repeated entries in stuck do no harm.
      if (s == i) want = i % 2 == 0 ? (want | 0x81) : (want & ~0x81);
    }
    EXPECT_EQ(array.At(i), want) << "cell " << i;
  }
}

// Ranges run inside, over the whole array, across its end and fully outside it, and include an
// empty store.
INSTANTIATE_TEST_SUITE_P(Ranges, NorArrayRange,
                         ::testing::Values(RangeCase{"EraseInside", Operation::kErase, 8, 16},
                                           RangeCase{"EraseWhole", Operation::kErase, 0, kSize},
                                           RangeCase{"EraseOverTheEnd", Operation::kErase, 60, 10},
                                           RangeCase{"EraseOutside", Operation::kErase, kSize + 3, 4},
                                           RangeCase{"ProgramInside", Operation::kProgram, 5, 20},
                                           RangeCase{"ProgramOverTheEnd", Operation::kProgram, 50, 30},
                                           RangeCase{"StoreInside", Operation::kStore, 1, 33},
                                           RangeCase{"StoreOverTheEnd", Operation::kStore, 63, 5},
                                           RangeCase{"StoreEmpty", Operation::kStore, 9, 0}),
                         [](const ::testing::TestParamInfo<RangeCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace orvik::bench::test
