/*
 * Computes the expected MISR text from character strings alone. Pages of the requested section are
 * copied line by line into a table of "0"/"1" rows, the register is stepped once per row from the
 * first row to the last, and the final state is printed as sixteen hex pairs. A first row that is
 * a multiple of 16 places the used pages one after another, starting at that row's page. Any other
 * first row puts each page at its own line. A short or non-hex line in any used page makes the
 * whole result "".
 */
#include "misr_reference.h"

#include <cstdio>
#include <cstdlib>

namespace misr_reference {
namespace {

const int kTaps[4] = {0, 2, 27, 29};
const int kWidth = 128;

// Both digit cases map to 0..15 through i % 16, so "a" and "A" both give 10; any other character
// gives -1.
int Hex(char c) {
  const char* digits = "0123456789ABCDEF0123456789abcdef";
  for (int i = 0; i < 32; ++i) {
    if (digits[i] == c) return i % 16;
  }
  return -1;
}

// The row of characters built from line k of a data text; "" when the line is short or bad.
std::string RowFromLine(const std::string& data, int k, int rowWidth) {
  std::string row;
  row.reserve(rowWidth);
  for (int b = 0; b < 16; ++b) {
    const std::size_t at = 32 * k + 2 * b;
    if (at + 1 >= data.size()) return "";
    const int hi = Hex(data[at]);
    const int lo = Hex(data[at + 1]);
    if (hi < 0 || lo < 0) return "";
    const int value = hi * 16 + lo;
    // Bit 0 of each byte comes first, so 0x01 gives "10000000".
    for (int bit = 0; bit < 8; ++bit) row += ((value >> bit) & 1) ? '1' : '0';
  }
  if (row.size() != 128) return "";
  row.append(rowWidth - 128, '0');
  return row;
}

char Xor(char a, char b) {
  return a == b ? '0' : '1';
}

}  // namespace

std::string Calculate(int rowWidth, int firstRow, int lastRow, int highestRow, int section,
                      const std::vector<Page>& pages) {
  std::vector<std::string> table(highestRow + 1, std::string(rowWidth, '0'));
  const bool ownLines = firstRow % 16 != 0;
  int n = firstRow / 16;
  for (const Page& page : pages) {
    if (page.section != section) continue;
    const long line = std::strtol(page.firstLine.c_str(), nullptr, 16);
    if (line > lastRow + 1) break;
    if (ownLines ? line + 15 < firstRow : line < firstRow) continue;
    for (int k = 0; k < 16; ++k) {
      const std::string row = RowFromLine(page.data, k, rowWidth);
      if (row.empty()) return "";
      const long r = ownLines ? line + k : 16L * n + k;
      if (r <= highestRow) table[r] = row;
    }
    ++n;
  }

  std::string s(kWidth, '0');
  for (int r = firstRow; r <= lastRow; ++r) {
    const std::string& d = table[r];
    std::string next(kWidth, '0');
    for (int i = 0; i <= kWidth - 2; ++i) next[i] = Xor(d[i], s[i + 1]);
    char top = d[kWidth - 1];
    for (int t : kTaps) top = Xor(top, s[t]);
    next[kWidth - 1] = top;
    s = next;
  }

  std::string text;
  // State bits 120..127 form the first pair and bits 0..7 the last, with bit i of byte j being
  // state bit 8j+i.
  for (int j = 15; j >= 0; --j) {
    int value = 0;
    for (int i = 0; i < 8; ++i) {
      if (s[8 * j + i] == '1') value += 1 << i;
    }
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02X ", value);
    text += pair;
  }
  return text;
}

}  // namespace misr_reference
