#pragma once
// A second MISR calculation for the tests, written independently of misr_core the way the
// calculator's description gives it: a row table of "0"/"1" characters (each byte bit 0
// first, then filler up to the row width) and a register of "0"/"1" characters, stepped one
// character at a time.  It shares no code with the calculator.
#include <cstdint>
#include <string>
#include <vector>

namespace misr_reference {

struct Page {
  std::string data;       // hex digits
  std::string firstLine;  // hex digits
  int section;
};

// The MisrText, or "" where the calculation gives 0.  Rows no page supplies are "0".
// A first row that is not a multiple of 16 places each page at its own line.
std::string Calculate(int rowWidth, int firstRow, int lastRow, int highestRow, int section,
                      const std::vector<Page>& pages);

}  // namespace misr_reference
