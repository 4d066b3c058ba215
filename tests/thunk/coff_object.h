#pragma once
// CoffObject: an i386 COFF object file (as the cross assembler writes it) laid out in a flat
// 32-bit address space, with its relocations applied.  Symbols the object defines get the
// address of their section plus their value; undefined symbols are resolved by the caller.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace orvik::thunk_test {

struct CoffSection {
  std::string name;
  std::uint32_t address = 0;
  std::vector<std::uint8_t> bytes;  // contents after relocation (zeros for .bss)
  bool writable = false;            // the section's memory may be written when loaded
};

class CoffObject {
 public:
  // Reads `path`; throws std::runtime_error when the file is not an i386 COFF object.
  explicit CoffObject(const std::string& path);

  // Places the sections from `base` on, each on a 4 KB boundary, and applies the
  // relocations; `resolve` gives the address of every symbol the object does not define.
  void Link(std::uint32_t base, const std::function<std::uint32_t(const std::string&)>& resolve);

  const std::vector<CoffSection>& Sections() const { return sections_; }
  // Address of a symbol the object defines (after Link); throws when there is none.
  std::uint32_t SymbolAddress(const std::string& name) const;
  // Every undefined symbol the object refers to.
  std::vector<std::string> UndefinedSymbols() const;

 private:
  struct Symbol {
    std::string name;
    std::uint32_t value;
    std::int16_t section;  // 1-based; 0 = undefined
  };
  struct Relocation {
    std::uint32_t offset;
    std::uint32_t symbol;
    std::uint16_t type;
  };
  std::vector<std::uint8_t> file_;
  std::vector<CoffSection> sections_;
  std::vector<std::vector<Relocation>> relocations_;
  std::vector<Symbol> symbols_;  // indexed by symbol-table index (aux entries left empty)
};

}  // namespace orvik::thunk_test
