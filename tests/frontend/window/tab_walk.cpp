/*
 * Checks a window's keyboard order: it collects the ids of all descendant controls that carry the
 * WS_TABSTOP style and compares that set with `order`, then presses Tab once more than `walk` has
 * entries and compares the ids visited with `walk` read as a cycle from wherever the first press
 * landed.
 */
#include "tab_walk.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <set>

namespace orvik::test {

namespace {

BOOL CALLBACK CollectTabStop(HWND control, LPARAM found) {
  if (GetWindowLongW(control, GWL_STYLE) & WS_TABSTOP)
    reinterpret_cast<std::set<int>*>(found)->insert(GetDlgCtrlID(control));
  // Returning TRUE keeps EnumChildWindows going, so every descendant is looked at, not only direct
  // children.
  return TRUE;
}

}  // namespace

void ExpectTabWalk(OrvikWindow& window, const std::vector<int>& order, const std::vector<int>& walk) {
  std::set<int> tabStops;
  EnumChildWindows(window.Main(), CollectTabStop, reinterpret_cast<LPARAM>(&tabStops));
  EXPECT_EQ(tabStops, std::set<int>(order.begin(), order.end()));
  // Once round and one step further: back at the first.
  std::vector<int> visited;
  for (size_t i = 0; i <= walk.size(); ++i) visited.push_back(window.PressTab());
  // Rotates `walk` to begin at the first stop reached; for example walk {3, 5, 8} with a first
  // stop at 5 expects {5, 8, 3, 5}.
  const auto first = std::find(walk.begin(), walk.end(), visited.front());
  ASSERT_NE(first, walk.end()) << "Tab went to control " << visited.front();
  std::vector<int> expected(first, walk.end());
  expected.insert(expected.end(), walk.begin(), first);
  expected.push_back(*first);
  EXPECT_EQ(visited, expected);
}

}  // namespace orvik::test
