#pragma once
// The Tab key's walk through the running program's window, as a user presses it.
#include <vector>

#include "orvik_window.h"

namespace orvik::test {

// The controls with a tab stop are exactly those of `order`, and Tab, pressed from wherever
// the focus is, goes round `walk` (the ones of them a user can reach now) in its order.
void ExpectTabWalk(OrvikWindow& window, const std::vector<int>& order, const std::vector<int>& walk);

}  // namespace orvik::test
