/*
 * Unit checks for the register address bookkeeping and its keyed containers. CAddressCell merges
 * access kinds through MergeKind and keeps only the largest element size. CAddressMap and
 * CAddressMapSet hand out cells through ResetIteration followed by repeated NextCell calls. The
 * container tests fix the ordering, replacement and hashing rules that lookups by name or number
 * depend on.
 */
#include <gtest/gtest.h>

#include "address_map.h"
#include "address_map_set.h"
#include "name_list.h"
#include "u16_map.h"
#include "value_list.h"

namespace orvik::regaccess {

// MergeKind returns 1 when the kinds agree or one yields. A cell holding kind 1 takes a later kind
// such as 3, which GetKind then reports.
TEST(AddressCell, KindOneYieldsToEveryOtherKind) {
  CAddressCell c;
  EXPECT_EQ(c.MergeKind(1), 1);
  EXPECT_EQ(c.MergeKind(3), 1);
  EXPECT_EQ(c.GetKind(), 3);
}

// Two different kinds other than 1 conflict. MergeKind returns 0 and the first kind stays, while
// merging the same kind again still succeeds.
TEST(AddressCell, ConflictKeepsTheFirstKind) {
  CAddressCell c;
  c.MergeKind(3);
  EXPECT_EQ(c.MergeKind(4), 0);
  EXPECT_EQ(c.GetKind(), 3);
  EXPECT_EQ(c.MergeKind(3), 1);
}

// A following kind 1 is accepted without replacing kind 2, yet a different kind such as 7 still
// conflicts.
TEST(AddressCell, OffsetBlockStaysWhenASingleByteFollows) {
  CAddressCell c;
  c.MergeKind(2);
  EXPECT_EQ(c.MergeKind(1), 1);
  EXPECT_EQ(c.GetKind(), 2);
  EXPECT_EQ(c.MergeKind(7), 0);
  EXPECT_EQ(c.GetKind(), 2);
}

// A fresh cell reports size 1. Of the sizes set here only 4 is kept: 2 is smaller and 5 is not
// taken. Setting a size alone marks the cell used while its kind stays 0.
TEST(AddressCell, ElementSizeOnlyGrows) {
  CAddressCell c;
  EXPECT_EQ(c.GetElementSize(), 1);
  c.SetElementSize(4);
  c.SetElementSize(2);
  EXPECT_EQ(c.GetElementSize(), 4);
  c.SetElementSize(5);
  EXPECT_EQ(c.GetElementSize(), 4);
  EXPECT_TRUE(c.IsUsed());
  EXPECT_EQ(c.GetKind(), 0);
}

// Addresses on both sides of 0x10000 still come out of NextCell in ascending order. An address
// never set reads kind 0 and has no cell.
TEST(AddressMap, IteratesAscendingAcrossDirectories) {
  CAddressMap m;
  m.SetKind(0x10000, 1);
  m.SetKind(0x5, 1);
  m.SetKind(0xFFFF, 3);
  std::vector<uint32_t> seen;
  uint32_t a;
  m.ResetIteration();
  while (m.NextCell(&a)) seen.push_back(a);
  EXPECT_EQ(seen, (std::vector<uint32_t>{0x5, 0xFFFF, 0x10000}));
  EXPECT_EQ(m.GetKind(0xFFFF), 3);
  EXPECT_EQ(m.GetKind(0x1234), 0);
  EXPECT_EQ(m.FindCell(0x77777777), nullptr);
}

// Cells come out in map-index order, not insertion order, and each reports the mode and protocol
// of its map. Mode 99 is reported as mode 1.
TEST(AddressMapSet, ReportsModeAndProtocolOfEachMap) {
  CAddressMapSet set;
  set.GetMap(4, 2).SetKind(0x20, 1);   // RW protocol 2: index 8
  set.GetMap(1, 0).SetKind(0x30, 1);   // RO protocol 0: index 0
  set.GetMap(2, 5).SetKind(0x10, 7);   // WO protocol 5: index 16
  set.GetMap(99, 1).SetKind(0x40, 1);  // unknown mode: RO map of protocol 1
  set.ResetIteration();
  uint32_t a;
  int m, p;
  std::vector<std::tuple<uint32_t, int, int>> seen;
  while (set.NextCell(&a, &m, &p)) seen.emplace_back(a, m, p);
  std::vector<std::tuple<uint32_t, int, int>> expected = {
      {0x30, 1, 0}, {0x40, 1, 1}, {0x20, 4, 2}, {0x10, 2, 5}};
  EXPECT_EQ(seen, expected);
}

// Set puts a new key in front and replaces an existing key's pointer where it stands, so B
// precedes A. Lookup is case-sensitive. Slot hashes into 61 buckets: "A" (65) lands in 65 % 61 =
// 4, and the empty key in 0.
TEST(Containers, NameListPutsNewKeysInFrontAndReplacesInPlace) {
  int a = 1, b = 2, c = 3;
  CNameList<int> list;
  list.Set("A", &a);
  list.Set("B", &b);
  list.Set("A", &c);
  std::vector<std::string> order;
  list.ForEach([&](const std::string& k, int*) { order.push_back(k); });
  EXPECT_EQ(order, (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(list.Find("A"), &c);
  EXPECT_EQ(list.Find("a"), nullptr);
  EXPECT_EQ(CNameList<int>::Slot(""), 0u);
  EXPECT_EQ(CNameList<int>::Slot("A"), 65u % 61u);
}

TEST(Containers, NameListSlotTakesCharactersAsSignedBytes) {
  // h = 0*33 + (-1) = 0xFFFFFFFF, taken unsigned modulo 61.
  EXPECT_EQ(CNameList<int>::Slot("\xff"), 0xFFFFFFFFu % 61u);
}

// Setting key 1 again overwrites its value in place, and begin() yields the last new key, 2,
// first.
TEST(Containers, U16MapReplacesExistingKey) {
  CU16Map<int> m;
  m.Set(1, 10);
  m.Set(2, 20);
  m.Set(1, 11);
  EXPECT_EQ(*m.Find(1), 11);
  EXPECT_EQ(m.Find(3), nullptr);
  EXPECT_EQ(m.begin()->first, 2);
}

// Replacing "On" keeps the entry count at 2.
TEST(Containers, ValueListFindsAndReplaces) {
  CValueList v;
  v.Set("On", 1);
  v.Set("Off", 0);
  v.Set("On", 5);
  ASSERT_NE(v.Find("On"), nullptr);
  EXPECT_EQ(*v.Find("On"), 5);
  EXPECT_EQ(v.Find("x"), nullptr);
  EXPECT_EQ(v.Size(), 2u);
}

}  // namespace orvik::regaccess
